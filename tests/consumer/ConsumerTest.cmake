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
if(LOC_INSTALL)  # the installed-package test installs this build
  list(APPEND LOC_CONSUMER_MODES install)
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
      -DFLAGS=${LOC_CONSUMER_FLAGS}
      -P ${CMAKE_CURRENT_LIST_DIR}/RunConsumer.cmake)
  set_tests_properties(consumer.${mode} PROPERTIES TIMEOUT 600)
endforeach()

# The example host, built against the installed package like any host.
if(LOC_INSTALL AND TARGET loc)
  add_test(NAME example.host
    COMMAND ${CMAKE_COMMAND}
      -DBUILD_DIR=${PROJECT_BINARY_DIR}
      -DEXAMPLE_DIR=${PROJECT_SOURCE_DIR}/examples/host
      -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/example-host
      -DCXX=${CMAKE_CXX_COMPILER}
      -DFLAGS=${LOC_CONSUMER_FLAGS}
      -P ${CMAKE_CURRENT_LIST_DIR}/RunExample.cmake)
  set_tests_properties(example.host PROPERTIES TIMEOUT 600)
  # The example server: threads with mixed locales, every answer checked by the program itself.
  add_test(NAME example.server
    COMMAND ${CMAKE_COMMAND}
      -DBUILD_DIR=${PROJECT_BINARY_DIR}
      -DEXAMPLE_DIR=${PROJECT_SOURCE_DIR}/examples/server
      -DPROGRAM=server
      -DLOCALE_DIR=${PROJECT_SOURCE_DIR}/examples/locale
      -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/example-server
      -DCXX=${CMAKE_CXX_COMPILER}
      -DFLAGS=${LOC_CONSUMER_FLAGS}
      -P ${CMAKE_CURRENT_LIST_DIR}/RunExample.cmake)
  set_tests_properties(example.server PROPERTIES TIMEOUT 600)
endif()
