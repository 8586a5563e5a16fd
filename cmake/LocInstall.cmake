# Installation: libraries, headers, the CMake package and the pkg-config file.
include(CMakePackageConfigHelpers)
# Everything but the shared objects themselves is for developers (see LocPackaging).
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME dev)

set(LOC_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/localization)
install(TARGETS kqtypes localization EXPORT localizationTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/kqtypes/include/kqtypes
                  ${PROJECT_BINARY_DIR}/kqtypes/include/kqtypes
                  ${PROJECT_SOURCE_DIR}/localization/include/localization
                  ${PROJECT_BINARY_DIR}/localization/include/localization
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT localizationTargets NAMESPACE localization:: DESTINATION ${LOC_CMAKE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/localizationConfig.cmake.in
  ${PROJECT_BINARY_DIR}/localizationConfig.cmake INSTALL_DESTINATION ${LOC_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/localizationConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/localizationConfig.cmake
              ${PROJECT_BINARY_DIR}/localizationConfigVersion.cmake
              ${PROJECT_SOURCE_DIR}/cmake/localizationTextsHeader.cmake
        DESTINATION ${LOC_CMAKE_DIR})
# The pkg-config file finds its prefix from its own place, so an installed tree can be moved.
file(RELATIVE_PATH LOC_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(${PROJECT_SOURCE_DIR}/cmake/localization.pc.in
  ${PROJECT_BINARY_DIR}/localization.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/localization.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
