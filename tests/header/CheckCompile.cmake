# Compiles CompileCase.cpp with -DCASE=${CASE}: with EXPECT "success" it must compile; otherwise
# the compile must fail and the compiler's messages must match the regular expression EXPECT.
# INCLUDES is the "|"-separated include path of the build.
string(REPLACE "|" ";" includes "${INCLUDES}")
set(flags "")
foreach(dir ${includes})
  if(NOT dir STREQUAL "/usr/include")  # a system directory named with -I breaks #include_next
    list(APPEND flags "-I${dir}")
  endif()
endforeach()
separate_arguments(extra UNIX_COMMAND "${FLAGS}")
execute_process(
  COMMAND ${CXX} -std=c++17 -fsyntax-only ${extra} -DCASE=${CASE} ${flags} ${SOURCE}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(EXPECT STREQUAL "success")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "case ${CASE} does not compile:\n${out}${err}")
  endif()
  return()
endif()
if(rc EQUAL 0)
  message(FATAL_ERROR "case ${CASE} compiles, but must not")
endif()
if(NOT "${out}${err}" MATCHES "${EXPECT}")
  message(FATAL_ERROR "case ${CASE} fails without the message \"${EXPECT}\":\n${out}${err}")
endif()
