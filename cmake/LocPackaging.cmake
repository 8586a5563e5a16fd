# Debian packages made by CPack from the install rules, split the way Debian splits a shared
# library: liblocalization1 (the shared libraries), liblocalization-dev (headers, the .so links,
# the CMake package, the pkg-config file) and loc (the tool, its manual page and completion).
# The install rules put their files in the components runtime, dev and tool.
set(LOC_DEB_RUNTIME liblocalization${PROJECT_VERSION_MAJOR})
set(LOC_DEB_DEV liblocalization-dev)
set(LOC_DEB_TOOL loc)
set(LOC_DEB_MAINTAINER "localization developers <localization@example.org>"
    CACHE STRING "Maintainer named in the Debian packages")

# Each package carries its copyright file and changelog under share/doc/<package>; they are
# installed only by a component install (as CPack does), not into a plain install's prefix.
string(TIMESTAMP LOC_DEB_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)  # honours SOURCE_DATE_EPOCH
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in
  ${PROJECT_BINARY_DIR}/debian/changelog @ONLY)
find_program(LOC_GZIP gzip REQUIRED)
execute_process(COMMAND ${LOC_GZIP} -9nc ${PROJECT_BINARY_DIR}/debian/changelog
  OUTPUT_FILE ${PROJECT_BINARY_DIR}/debian/changelog.gz COMMAND_ERROR_IS_FATAL ANY)
foreach(component IN ITEMS runtime dev tool)  # the tool's files only if it is built
  string(TOUPPER ${component} upper)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright ${PROJECT_BINARY_DIR}/debian/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${LOC_DEB_${upper}}
    COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME localization)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${LOC_DEB_MAINTAINER}")
# The summary that CPack counts as none: each package's description then starts with its own
# synopsis instead of the project's one line shared by all three.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL runtime dev)
if(TARGET loc)
  list(APPEND CPACK_COMPONENTS_ALL tool)
endif()
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE localization)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps finds our own libraries, which loc needs, where the build put them; the
# dependency on them is the one on the runtime package below.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "")
foreach(library IN ITEMS kqtypes localization)
  get_target_property(dir ${library} LIBRARY_OUTPUT_DIRECTORY)
  if(NOT dir)
    get_target_property(dir ${library} BINARY_DIR)
  endif()
  list(APPEND CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${dir})
endforeach()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The packages of this build depend on each other at exactly this version.
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${LOC_DEB_RUNTIME})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# The loader's cache is refreshed through libc's ldconfig trigger.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/debian/triggers)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)  # only the runtime package holds shared objects
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
  "translated user-interface texts from properties databases
The localization library gives a host program its user-interface texts in the
language of the process's ICU locale, read from families of properties files
and formatted with ICU's message syntax.
.
This package holds the shared libraries liblocalization and libkqtypes, the
value types that cross its interface.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME ${LOC_DEB_DEV})
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "libicu-dev")
set(CPACK_COMPONENT_DEV_DEPENDS runtime)
set(CPACK_COMPONENT_DEV_DESCRIPTION
  "translated user-interface texts from properties databases (development files)
The localization library gives a host program its user-interface texts in the
language of the process's ICU locale, read from families of properties files
and formatted with ICU's message syntax.
.
This package holds the headers, the CMake package (find_package(localization))
and the pkg-config file.")

set(CPACK_DEBIAN_TOOL_PACKAGE_NAME ${LOC_DEB_TOOL})
set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION utils)
set(CPACK_COMPONENT_TOOL_DEPENDS runtime)
set(CPACK_COMPONENT_TOOL_DESCRIPTION
  "command-line tool for properties translation databases
loc prints the translated and formatted texts that the localization library
gives in a locale, the merged table of a locale, and what the properties
parser reads from one file.")

include(CPack)
