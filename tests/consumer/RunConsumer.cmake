# Script run by the consumer test; see ConsumerTest.cmake.
file(REMOVE_RECURSE ${WORK_DIR})
set(PREFIX ${WORK_DIR}/prefix)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}\n${err}")
  endif()
  set(LAST_OUTPUT "${out}" PARENT_SCOPE)
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX})
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build -G Ninja
    -DCMAKE_PREFIX_PATH=${PREFIX} -DCMAKE_CXX_COMPILER=${CXX}
    "-DCMAKE_CXX_FLAGS=${FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
run(${WORK_DIR}/build/consumer ${SOURCE_DIR}/locale)
if(NOT LAST_OUTPUT STREQUAL "Bonjour, consumer\n")
  message(FATAL_ERROR "unexpected consumer output: [${LAST_OUTPUT}]")
endif()

# The pkg-config file names the installed libraries and headers.
file(GLOB_RECURSE PC_FILE ${PREFIX}/*/localization.pc)
get_filename_component(PC_DIR "${PC_FILE}" DIRECTORY)
set(ENV{PKG_CONFIG_PATH} ${PC_DIR})
run(pkg-config --libs localization)
if(NOT LAST_OUTPUT MATCHES "-llocalization")
  message(FATAL_ERROR "unexpected pkg-config libs: [${LAST_OUTPUT}]")
endif()
run(pkg-config --cflags localization)
string(REGEX REPLACE "^-I([^ \n]*).*" "\\1" INCLUDE_DIR "${LAST_OUTPUT}")
if(NOT EXISTS "${INCLUDE_DIR}/localization/Loc.h" OR NOT EXISTS "${INCLUDE_DIR}/kqtypes/kqtypes.h")
  message(FATAL_ERROR "pkg-config names no installed headers: [${LAST_OUTPUT}]")
endif()
