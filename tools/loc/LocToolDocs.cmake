# The manual page loc(1) and the bash completion of loc, installed with the tool.
#
# The page is made at build time by help2man from the tool's own --help and each command's
# --help (through loc-help-for-man.sh), with loc.h2m adding what --help cannot say; so every
# command and option reaches the page without being written twice.
find_program(LOC_HELP2MAN help2man)
find_program(LOC_GZIP gzip)
set(LOC_MANUAL ${CMAKE_CURRENT_BINARY_DIR}/loc.1 CACHE INTERNAL "The generated manual page of loc")
if(LOC_HELP2MAN AND LOC_GZIP)
  add_custom_command(OUTPUT ${LOC_MANUAL} ${LOC_MANUAL}.gz
    COMMAND ${LOC_HELP2MAN} --no-info --section=1
            --include=${CMAKE_CURRENT_SOURCE_DIR}/loc.h2m --output=${LOC_MANUAL}
            "sh '${CMAKE_CURRENT_SOURCE_DIR}/loc-help-for-man.sh' '$<TARGET_FILE:loc>'"
    COMMAND ${LOC_GZIP} -9nf -k ${LOC_MANUAL}
    DEPENDS loc ${CMAKE_CURRENT_SOURCE_DIR}/loc.h2m ${CMAKE_CURRENT_SOURCE_DIR}/loc-help-for-man.sh
    COMMENT "Generating the manual page loc.1"
    VERBATIM)
  add_custom_target(loc_manual ALL DEPENDS ${LOC_MANUAL} ${LOC_MANUAL}.gz)
  if(LOC_INSTALL)
    install(FILES ${LOC_MANUAL}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tool)
  endif()
else()
  message(WARNING "help2man or gzip not found: the manual page loc(1) is not built")
endif()

# bash-completion loads the completion of a command on demand from a file named after it.
if(LOC_INSTALL)
  install(FILES loc.bash-completion RENAME loc
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions COMPONENT tool)
endif()
