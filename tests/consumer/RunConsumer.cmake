# Script run by the consumer tests; see ConsumerTest.cmake. MODE is "install" or "subdirectory".
file(REMOVE_RECURSE ${WORK_DIR})
set(PREFIX ${WORK_DIR}/prefix)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}\n${err}")
  endif()
  set(LAST_OUTPUT "${out}" PARENT_SCOPE)
endfunction()

function(check_output program)
  run(${program} ${SOURCE_DIR}/locale)
  if(NOT LAST_OUTPUT STREQUAL "Bonjour, consumer\n")
    message(FATAL_ERROR "unexpected output of ${program}: [${LAST_OUTPUT}]")
  endif()
endfunction()

set(CONFIGURE ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build -G Ninja
    -DCMAKE_CXX_COMPILER=${CXX} "-DCMAKE_CXX_FLAGS=${FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}"
    "-DCMAKE_SHARED_LINKER_FLAGS=${FLAGS}")

if(MODE STREQUAL "subdirectory")
  # A package that the embedded library asked for, even as an option, fails the configure.
  run(${CONFIGURE} -DLOC_SOURCE_DIR=${LOC_SOURCE_DIR}
      -DCMAKE_DISABLE_FIND_PACKAGE_CLI11=ON
      -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
      -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
      -DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON)
  run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
  check_output(${WORK_DIR}/build/consumer)
  # Nothing of the library is installed when the host did not ask for it.
  run(${CMAKE_COMMAND} --install ${WORK_DIR}/build --prefix ${PREFIX})
  file(GLOB_RECURSE installed LIST_DIRECTORIES false ${PREFIX}/*)
  if(installed)
    message(FATAL_ERROR "the embedded library installed files: ${installed}")
  endif()
  return()
endif()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX})
run(${CONFIGURE} -DCMAKE_PREFIX_PATH=${PREFIX})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
check_output(${WORK_DIR}/build/consumer)

# The pkg-config file names the installed libraries and headers; the host adds icu-uc for its
# own calls of ICU.
# A Debug build installs localizationd.pc, naming the libraries with the postfix d.
file(GLOB_RECURSE PC_FILE ${PREFIX}/*/localization.pc ${PREFIX}/*/localizationd.pc)
get_filename_component(PC_DIR "${PC_FILE}" DIRECTORY)
get_filename_component(PC_MODULE "${PC_FILE}" NAME_WE)
set(ENV{PKG_CONFIG_PATH} ${PC_DIR})
run(pkg-config --libs ${PC_MODULE})
if(NOT LAST_OUTPUT MATCHES "-llocalization")
  message(FATAL_ERROR "unexpected pkg-config libs: [${LAST_OUTPUT}]")
endif()
run(pkg-config --cflags ${PC_MODULE})
string(REGEX REPLACE "^-I([^ \n]*).*" "\\1" INCLUDE_DIR "${LAST_OUTPUT}")
if(NOT EXISTS "${INCLUDE_DIR}/localization/Loc.h" OR NOT EXISTS "${INCLUDE_DIR}/kqtypes/kqtypes.h")
  message(FATAL_ERROR "pkg-config names no installed headers: [${LAST_OUTPUT}]")
endif()
run(pkg-config --variable=libdir ${PC_MODULE})
string(STRIP "${LAST_OUTPUT}" LIBDIR)
run(pkg-config --cflags --libs ${PC_MODULE} icu-uc)
string(STRIP "${LAST_OUTPUT}" PC_FLAGS)
separate_arguments(PC_FLAGS UNIX_COMMAND "${PC_FLAGS}")
separate_arguments(EXTRA UNIX_COMMAND "${FLAGS}")
run(${CXX} -std=c++17 ${EXTRA} ${SOURCE_DIR}/main.cpp -o ${WORK_DIR}/consumer-pkg-config
    ${PC_FLAGS} -Wl,-rpath,${LIBDIR})
check_output(${WORK_DIR}/consumer-pkg-config)
