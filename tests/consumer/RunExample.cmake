# Builds the example in EXAMPLE_DIR against the build installed into a temporary prefix, runs its
# PROGRAM on LOCALE_DIR and compares its standard output with expected-output.txt; the host's
# standard error must hold the level-6 line of the database that has no file.
file(REMOVE_RECURSE ${WORK_DIR})
set(PREFIX ${WORK_DIR}/prefix)

include(${CMAKE_CURRENT_LIST_DIR}/RunSupport.cmake)

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX})
run(${CMAKE_COMMAND} -S ${EXAMPLE_DIR} -B ${WORK_DIR}/build -G Ninja -DCMAKE_PREFIX_PATH=${PREFIX}
    -DCMAKE_CXX_COMPILER=${CXX} "-DCMAKE_CXX_FLAGS=${FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
run(${WORK_DIR}/build/${PROGRAM} ${LOCALE_DIR})
file(READ ${EXAMPLE_DIR}/expected-output.txt expected)
if(NOT LAST_OUTPUT STREQUAL expected)
  file(WRITE ${WORK_DIR}/output.txt "${LAST_OUTPUT}")
  message(FATAL_ERROR "the output of ${PROGRAM} differs from expected-output.txt:\n${LAST_OUTPUT}")
endif()
if(NOT PROGRAM STREQUAL "host")
  return()
endif()
set(line "Loc CPP - No properties file for database \"extras\" and locale \"fr_FR\"")
string(FIND "${LAST_ERROR}" "${line}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the standard error of host lacks [${line}]:\n${LAST_ERROR}")
endif()
