# Installation: libraries, headers, the CMake package and the pkg-config file. Included when
# LOC_INSTALL is on: at the top level by default, or by an embedding host that sets it.
include(CMakePackageConfigHelpers)
# Everything but the shared objects themselves is for developers (see LocPackaging).
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME dev)

set(LOC_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/localization)
install(TARGETS loc_kqtypes loc_localization EXPORT localizationTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/kqtypes/include/kqtypes
                  ${PROJECT_BINARY_DIR}/kqtypes/include/kqtypes
                  ${PROJECT_SOURCE_DIR}/localization/include/localization
                  ${PROJECT_BINARY_DIR}/localization/include/localization
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# One targets file per configuration (localizationTargets-debug.cmake, -release.cmake, ...):
# a Debug and a Release build installed into one prefix stand side by side, the Debug libraries
# named with the postfix d.
install(EXPORT localizationTargets NAMESPACE localization:: DESTINATION ${LOC_CMAKE_DIR})

# A static library brings its private dependencies to the host's link: the package then finds
# ICU for it. The shared libraries need nothing of ICU from a host.
get_target_property(LOC_LIBRARY_TYPE loc_localization TYPE)
if(LOC_LIBRARY_TYPE STREQUAL "STATIC_LIBRARY")
  set(LOC_STATIC ON)
  set(LOC_PC_PRIVATE_REQUIRES "Requires.private: icu-uc icu-i18n")
else()
  set(LOC_STATIC OFF)
  set(LOC_PC_PRIVATE_REQUIRES "")
endif()
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/localizationConfig.cmake.in
  ${PROJECT_BINARY_DIR}/localizationConfig.cmake INSTALL_DESTINATION ${LOC_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/localizationConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/localizationConfig.cmake
              ${PROJECT_BINARY_DIR}/localizationConfigVersion.cmake
              ${PROJECT_SOURCE_DIR}/cmake/localizationTextsHeader.cmake
        DESTINATION ${LOC_CMAKE_DIR})

# The pkg-config file, written at install time for the prefix installed into (cmake --install
# --prefix included): prefix is that prefix in normal form, and every other path is relative to
# ${prefix}, so that pkg-config recognises /usr/include and /usr/lib/<triplet> as system
# directories and drops them, and a moved tree is used with --define-variable=prefix=NEW (or a
# staged one with PKG_CONFIG_SYSROOT_DIR). A Debug build installs localizationd.pc, naming the
# libraries with the postfix d, beside the release build's localization.pc.
set(LOC_PC_NAME localization)
set(LOC_PC_POSTFIX "")
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(LOC_PC_NAME localizationd)
  set(LOC_PC_POSTFIX d)
endif()
set(LOC_PC_PREFIX_AT_INSTALL "@LOC_PC_PREFIX@")  # left for the install-time pass
configure_file(${PROJECT_SOURCE_DIR}/cmake/localization.pc.in
  ${PROJECT_BINARY_DIR}/pkgconfig/${LOC_PC_NAME}.pc.in @ONLY)
set(LOC_PC_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
# A blank in the prefix is escaped with a backslash, as pkg-config reads a .pc file: it gives the
# paths to the shell escaped alike, and a host's make or eval keeps each one a single word.
install(CODE "
  cmake_path(SET LOC_PC_PREFIX NORMALIZE \"\${CMAKE_INSTALL_PREFIX}\")
  string(REGEX REPLACE \"(.)/+$\" \"\\\\1\" LOC_PC_PREFIX \"\${LOC_PC_PREFIX}\")
  string(REGEX REPLACE \"([ \t])\" \"\\\\\\\\\\\\1\" LOC_PC_PREFIX \"\${LOC_PC_PREFIX}\")
  configure_file(\"${PROJECT_BINARY_DIR}/pkgconfig/${LOC_PC_NAME}.pc.in\"
                 \"${PROJECT_BINARY_DIR}/pkgconfig/${LOC_PC_NAME}.pc\" @ONLY)"
  COMPONENT dev)
install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/${LOC_PC_NAME}.pc DESTINATION ${LOC_PC_DIR})
