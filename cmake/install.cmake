# What `cmake --install` puts into a prefix: the header, the library, the tool, our install aide,
# the JAR, the README, and what consumers find the library by (a CMake package exporting
# quillet::quillet; on Linux also a pkg-config file and the man page).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(QUILLET_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/quillet)
set(QUILLET_DATA_DIR ${CMAKE_INSTALL_DATADIR}/quillet)

target_include_directories(quillet INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
install(TARGETS quillet EXPORT quilletTargets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES api/quillet.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS quillet_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(TARGET quillet_jar)
  install_jar(quillet_jar DESTINATION ${QUILLET_DATA_DIR})
endif()

# Our install aide: beside quillet.dll on Windows, where the system's library search finds it when
# no desktop software is registered; elsewhere a file to copy into the folder the registry file
# names. Its callers load it at run time, so its import library stays out.
install(TARGETS instaide
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        LIBRARY DESTINATION ${QUILLET_DATA_DIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT aide_import EXCLUDE_FROM_ALL)

if(WIN32)
  # The module definition: the exports with their ordinals, for other toolchains' import tools.
  install(FILES api/quillet.def DESTINATION ${CMAKE_INSTALL_LIBDIR})
else()
  # The tool finds the library through paths relative to itself, so the prefix can move: its
  # own folder (the library's in the build tree) and the library folder of an installed prefix.
  # It is linked with these once, for both places: a build RUNPATH that install rewrites gets
  # CMake's padding, a trailing empty entry that stands for the current folder.
  file(RELATIVE_PATH bin_to_lib /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_LIBDIR})
  set_target_properties(quillet_cli PROPERTIES BUILD_WITH_INSTALL_RPATH ON
                                               INSTALL_RPATH "$ORIGIN;$ORIGIN/${bin_to_lib}")

  # pkg-config resolves the prefix from the file's own folder, for the same reason.
  file(RELATIVE_PATH pc_to_prefix /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
  string(REGEX REPLACE "/$" "" pc_to_prefix "${pc_to_prefix}")
  configure_file(cmake/quillet.pc.in quillet.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/quillet.pc
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

  include(cmake/man_page.cmake)
  install(FILES ${QUILLET_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

install(EXPORT quilletTargets NAMESPACE quillet:: DESTINATION ${QUILLET_PACKAGE_DIR})
configure_package_config_file(cmake/quilletConfig.cmake.in quilletConfig.cmake
                              INSTALL_DESTINATION ${QUILLET_PACKAGE_DIR})
write_basic_package_version_file(quilletConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/quilletConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/quilletConfigVersion.cmake
        DESTINATION ${QUILLET_PACKAGE_DIR})
