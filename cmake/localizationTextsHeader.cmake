# localization_add_texts_header(TARGET DATABASE DIR [NAMESPACE NS]): generates, at build time, the
# header of C++ accessors for the texts of database DATABASE from its base file
# DIR/DATABASE.properties (with `loc header`), and gives it to TARGET as
# <loc_texts/DATABASE.h>. The header is generated again whenever the base file changes, so a
# key deleted from it breaks the build of the code that still uses it. NS (default loc_texts) is
# the namespace that holds the database's namespace. The include directory is PRIVATE to TARGET.
#
# The tool is the loc target of the build when the library is part of it (add_subdirectory with
# LOC_BUILD_TOOLS on), otherwise the loc installed with this package, otherwise the loc on PATH.
function(localization_add_texts_header target database dir)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "NAMESPACE" "")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "localization_add_texts_header: unexpected arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT TARGET ${target})
    message(FATAL_ERROR "localization_add_texts_header: ${target} is not a target")
  endif()
  if(NOT arg_NAMESPACE)
    set(arg_NAMESPACE loc_texts)
  endif()
  if(NOT database MATCHES "^[A-Za-z0-9_.-]+$")
    message(FATAL_ERROR "localization_add_texts_header: ${database} is not a database name")
  endif()
  get_filename_component(dir "${dir}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  set(base "${dir}/${database}.properties")
  if(NOT EXISTS "${base}")
    message(FATAL_ERROR "localization_add_texts_header: no base file ${base}")
  endif()

  if(TARGET loc)
    set(tool "$<TARGET_FILE:loc>")
    set(tool_target loc)
  else()
    if(NOT LOCALIZATION_LOC_EXECUTABLE)
      find_program(LOCALIZATION_LOC_EXECUTABLE loc)
    endif()
    if(NOT LOCALIZATION_LOC_EXECUTABLE)
      message(FATAL_ERROR "localization_add_texts_header needs the loc tool: install it, or build "
                          "the library with LOC_BUILD_TOOLS=ON")
    endif()
    set(tool "${LOCALIZATION_LOC_EXECUTABLE}")
    set(tool_target "${LOCALIZATION_LOC_EXECUTABLE}")
  endif()

  set(root "${CMAKE_CURRENT_BINARY_DIR}/localization_texts/${target}")
  set(header "${root}/loc_texts/${database}.h")
  add_custom_command(OUTPUT "${header}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${root}/loc_texts"
    COMMAND "${tool}" --dir "${dir}" --db "${database}" header
            --namespace "${arg_NAMESPACE}" -o "${header}"
    DEPENDS "${base}" ${tool_target}
    COMMENT "Generating loc_texts/${database}.h from ${database}.properties"
    VERBATIM)
  target_sources(${target} PRIVATE "${header}")
  target_include_directories(${target} PRIVATE "${root}")
endfunction()
