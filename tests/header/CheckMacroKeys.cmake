cmake_policy(SET CMP0057 NEW)
# Every name that the compiler CXX defines as a macro beside a generated header (MacroProbe.cpp,
# read with -dM -E in -std=c++17 and gnu++17), given as a key of the database "linux" together with
# the generator's own names and keys that hold trigraphs, gets an accessor: loc header (TOOL)
# writes the header, and a host that includes the standard library and the header compiles with
# -Wall -Wextra -Werror -pedantic in both modes. Names of the implementation's own form (a leading
# underscore and a capital, or two underscores) are refused by loc header and left out here.
# INCLUDES is the "|"-separated include path of the build; WORK a scratch directory.
string(REPLACE "|" ";" includes "${INCLUDES}")
set(flags "")
foreach(dir ${includes})
  if(NOT dir STREQUAL "/usr/include")
    list(APPEND flags "-I${dir}")
  endif()
endforeach()
separate_arguments(extra UNIX_COMMAND "${FLAGS}")
set(names "")
foreach(standard c++17 gnu++17)
  execute_process(COMMAND ${CXX} -std=${standard} -dM -E ${flags} ${PROBE}
    RESULT_VARIABLE rc OUTPUT_VARIABLE defines ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot list the macros of ${standard}:\n${err}")
  endif()
  string(REGEX MATCHALL "#define [A-Za-z_][A-Za-z0-9_]*" found "${defines}")
  foreach(define ${found})
    string(SUBSTRING "${define}" 8 -1 name)
    if(NOT name MATCHES "^_[A-Z_]" AND NOT name MATCHES "__")
      list(APPEND names "${name}")
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES names)
foreach(must linux unix errno EOF NULL SIZE_MAX offsetof)
  if(NOT must IN_LIST names)
    message(FATAL_ERROR "the compiler does not define ${must}: the probe reads no macros")
  endif()
endforeach()
# The generator's own names, the names it qualifies, locals of its functions, and trigraphs.
list(APPEND names A KQ_TString KQ_TArray Loc std localization keys detail args values arguments
  service Types T0 key texts Texts "why??!" "a??(b" "c??/" "d??=" "e??'")
file(MAKE_DIRECTORY "${WORK}")
set(base "")
foreach(name ${names})
  string(APPEND base "${name} = {0} and {1}\n")
endforeach()
string(REPLACE "EOF = {0} and {1}" "EOF = no arguments" base "${base}")
file(WRITE "${WORK}/linux.properties" "${base}")
execute_process(COMMAND ${TOOL} --dir ${WORK} --db linux header -o ${WORK}/linux.h
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "loc header refuses the keys: ${err}")
endif()
foreach(standard c++17 gnu++17)
  execute_process(
    COMMAND ${CXX} -std=${standard} -fsyntax-only -Wall -Wextra -Werror -pedantic ${extra}
      "-DMACRO_KEYS_HEADER=\"${WORK}/linux.h\"" ${flags} ${PROBE}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the header of macro names does not compile in ${standard}:\n${out}${err}")
  endif()
endforeach()
list(LENGTH names count)
message(STATUS "${count} keys compile as accessors")
