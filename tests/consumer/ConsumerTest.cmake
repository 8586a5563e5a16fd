# The consumer project built two ways: against the build installed into a temporary prefix
# (find_package, and pkg-config), and from the source tree through add_subdirectory on a
# machine where CLI11, GoogleTest and Google Benchmark cannot be found, and once more with the
# tool built, for the accessors that localization_add_texts_header generates.
set(LOC_CONSUMER_FLAGS "")
if(LOC_SANITIZE)
  set(LOC_CONSUMER_FLAGS "-fsanitize=address,undefined")
elseif(LOC_SANITIZE_THREAD)
  set(LOC_CONSUMER_FLAGS "-fsanitize=thread")
endif()
# Embedded builds besides (RunConsumer.cmake): static with a host target named localization,
# installed with the host, Debug and Release installed side by side, ExternalProject with ICU alone.
set(LOC_CONSUMER_MODES subdirectory subdirectory-tool static embedded-install debug-release external)
if(LOC_INSTALL)  # the installed-package tests install this build
  list(APPEND LOC_CONSUMER_MODES install debug-mode-refused)
endif()
foreach(mode ${LOC_CONSUMER_MODES})
  add_test(NAME consumer.${mode}
    COMMAND ${CMAKE_COMMAND}
      -DMODE=${mode}
      -DBUILD_DIR=${PROJECT_BINARY_DIR}
      -DLOC_SOURCE_DIR=${PROJECT_SOURCE_DIR}
      -DSOURCE_DIR=${CMAKE_CURRENT_LIST_DIR}
      -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/consumer-${mode}
      -DCXX=${CMAKE_CXX_COMPILER}
      "-DLAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}"
      -DFLAGS=${LOC_CONSUMER_FLAGS}
      -P ${CMAKE_CURRENT_LIST_DIR}/RunConsumer.cmake)
  set_tests_properties(consumer.${mode} PROPERTIES TIMEOUT 600)
endforeach()
# The tests that install this build into a prefix of their own: one at a time, since an install
# also writes the pkg-config file into the build tree.
if(LOC_INSTALL)
  set_tests_properties(consumer.install consumer.debug-mode-refused PROPERTIES
    RESOURCE_LOCK install-of-this-build)
endif()

# The examples, built against the installed package like any host: the host with its own
# locale/, and the server (threads with mixed locales, every answer checked by the program itself)
# on the sample databases.
if(LOC_INSTALL AND TARGET loc)
  foreach(example host server)
    set(locale_dir ${PROJECT_SOURCE_DIR}/examples/${example}/locale)
    if(example STREQUAL "server")
      set(locale_dir ${PROJECT_SOURCE_DIR}/examples/locale)
    endif()
    add_test(NAME example.${example}
      COMMAND ${CMAKE_COMMAND}
        -DBUILD_DIR=${PROJECT_BINARY_DIR}
        -DEXAMPLE_DIR=${PROJECT_SOURCE_DIR}/examples/${example}
        -DPROGRAM=${example}
        -DLOCALE_DIR=${locale_dir}
        -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/example-${example}
        -DCXX=${CMAKE_CXX_COMPILER}
        -DFLAGS=${LOC_CONSUMER_FLAGS}
        -P ${CMAKE_CURRENT_LIST_DIR}/RunExample.cmake)
    set_tests_properties(example.${example} PROPERTIES TIMEOUT 600
      RESOURCE_LOCK install-of-this-build)
  endforeach()
endif()
