# What `cmake --install` puts into a prefix: the header, the library, the tool, our install aide,
# the JAR, the README and the licence, and what consumers find the library by (a CMake package
# exporting quillet::quillet; on Linux also a pkg-config file and the man page).
#
# Each rule belongs to the component of the Debian package that carries it (cmake/packaging.cmake):
#   library      the shared library (libquillet1)
#   development  the header, the link to the library, pkg-config file, CMake package and the JAR,
#                which loads the library by that unversioned name (libquillet-dev)
#   tool         the command-line tool, its man page, our install aide and the README (quillet)
#   licence      LICENSE, which the Debian packages carry as their copyright files instead
# A plain install, `make install`'s, takes them all. The Windows .zip is one archive of them all.

# On Linux the library goes into Debian's multiarch folder (lib/x86_64-linux-gnu), whatever the
# prefix, so that `make install` and the packages have one layout: Debian's cross-compilation
# wrapper of pkg-config looks for the package's quillet.pc only there.
if(NOT WIN32 AND CMAKE_LIBRARY_ARCHITECTURE)
  set(CMAKE_INSTALL_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE})
endif()
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(QUILLET_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/quillet)
set(QUILLET_DATA_DIR ${CMAKE_INSTALL_DATADIR}/quillet)

target_include_directories(quillet INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
install(TARGETS quillet EXPORT quilletTargets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT library
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library
                NAMELINK_COMPONENT development
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
install(FILES api/quillet.h api/qlt.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
install(TARGETS quillet_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tool)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT tool)
# The licence beside the README; the Debian packages carry it as their copyright files instead.
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT licence)
if(WIN32)
  # At the top of the Windows folder, where its user looks first: a short read-me with Windows
  # line ends, and the licence.
  configure_file(cmake/windows/README.txt.in README.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt DESTINATION . COMPONENT tool)
  install(FILES LICENSE DESTINATION . RENAME LICENSE.txt COMPONENT licence)
  # quillet.dll and quillet.exe hold uchardet, built from Debian's source package: its licence
  # and where its source is go with them.
  set(uchardet_doc ${CMAKE_SOURCE_DIR}/build/deps/i686-w64-mingw32/share/doc/uchardet)
  if(NOT EXISTS ${uchardet_doc}/COPYING OR NOT EXISTS ${uchardet_doc}/SOURCE)
    message(FATAL_ERROR "uchardet's licence is missing: run tools/install-deps.sh (or make deps)")
  endif()
  file(STRINGS ${uchardet_doc}/SOURCE UCHARDET_SOURCE LIMIT_COUNT 1)
  file(READ ${uchardet_doc}/COPYING UCHARDET_COPYING)
  configure_file(cmake/windows/THIRD-PARTY.txt.in THIRD-PARTY.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/THIRD-PARTY.txt DESTINATION . COMPONENT licence)
endif()
if(TARGET quillet_jar)
  install_jar(quillet_jar DESTINATION ${QUILLET_DATA_DIR} COMPONENT development)
endif()

# Our install aide: beside quillet.dll on Windows, where the system's library search finds it when
# no desktop software is registered; elsewhere a file to copy into the folder the registry file
# names, kept in a library folder of its own (an ELF object has no place under share). Its
# callers load it at run time, so its import library stays out.
if(WIN32)
  set(QUILLET_AIDE_DIR ${CMAKE_INSTALL_BINDIR})
else()
  set(QUILLET_AIDE_DIR lib/quillet)
endif()
install(TARGETS instaide
        RUNTIME DESTINATION ${QUILLET_AIDE_DIR} COMPONENT tool
        LIBRARY DESTINATION ${QUILLET_AIDE_DIR} COMPONENT tool
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT aide_import EXCLUDE_FROM_ALL)

if(WIN32)
  # The module definition: the exports with their ordinals, for other toolchains' import tools.
  install(FILES api/quillet.def DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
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
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)

  include(cmake/man_page.cmake)
  install(FILES ${QUILLET_MAN_PAGE_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tool)
endif()

install(EXPORT quilletTargets NAMESPACE quillet:: DESTINATION ${QUILLET_PACKAGE_DIR}
        COMPONENT development)
configure_package_config_file(cmake/quilletConfig.cmake.in quilletConfig.cmake
                              INSTALL_DESTINATION ${QUILLET_PACKAGE_DIR})
write_basic_package_version_file(quilletConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/quilletConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/quilletConfigVersion.cmake
        DESTINATION ${QUILLET_PACKAGE_DIR} COMPONENT development)
