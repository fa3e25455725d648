# `make package` in a tree: Debian packages of the Linux tree; a .zip and an installer of the
# Windows tree. All hold what `cmake --install` puts into a prefix, stripped (the build tree keeps
# its symbols).
set(CPACK_PACKAGE_NAME quillet)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "quillet maintainers <maintainers@users.noreply.c-seed-cb0bdecc.example>")
set(CPACK_RESOURCE_FILE_README ${CMAKE_SOURCE_DIR}/README.md)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
if(WIN32)
  # quillet-<version>-win32.zip to unpack anywhere, and quillet-<version>-win32.exe, an installer
  # made by NSIS's makensis that installs the same folder (by default C:\Program Files\quillet)
  # with an uninstaller, an entry in the system's list of installed programs and a start menu
  # folder holding the uninstaller's shortcut. `/S /D=<folder>` installs silently into <folder>.
  # Both hold the whole folder, as a plain install lays it out: the installer offers no choice of
  # components, and neither carries the aide's import library (EXCLUDE_FROM_ALL).
  set(CPACK_GENERATOR ZIP NSIS)
  set(CPACK_MONOLITHIC_INSTALL ON)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
      "tables between desktop programs and a handheld record database")
  set(CPACK_PACKAGE_FILE_NAME quillet-${PROJECT_VERSION}-win32)
  set(CPACK_PACKAGE_VENDOR "quillet maintainers")
  set(CPACK_PACKAGE_INSTALL_DIRECTORY quillet)
  set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "quillet ${PROJECT_VERSION}")
  set(CPACK_NSIS_PACKAGE_NAME "quillet ${PROJECT_VERSION}")
  set(CPACK_NSIS_DISPLAY_NAME "quillet ${PROJECT_VERSION}")
  set(CPACK_NSIS_CONTACT ${CPACK_PACKAGE_CONTACT})
  # CPack's uninstaller removes HKLM\Software\<vendor>\<registry key> but leaves the vendor's key
  # itself; once it is empty, the uninstaller's last step removes it too. The variables reach
  # cpack as written here, backslashes included.
  set(CPACK_VERBATIM_VARIABLES ON)
  string(CONCAT CPACK_NSIS_DEFINES
    "Function un.onUninstSuccess\n"
    "  DeleteRegKey /ifempty SHCTX \"Software\\${CPACK_PACKAGE_VENDOR}\"\n"
    "FunctionEnd")
  include(CPack)
  return()
endif()

# Three packages, split as Debian splits its own libraries: libquillet1 (the shared library,
# named after its SONAME), libquillet-dev (what programs are built with) and quillet (the tool).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL library development tool)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME libquillet1)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libquillet-dev)
set(CPACK_DEBIAN_TOOL_PACKAGE_NAME quillet)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION utils)

# Dependencies on the C and C++ runtimes come from dpkg-shlibdeps; on our own library they are
# named here, as the shlibs file below says (the development files want the very version).
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_TOOL_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SHLIBDEPS OFF)
# dpkg-shlibdeps finds libquillet.so.1, which the tool needs, in the build tree.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR})
set(CPACK_DEBIAN_TOOL_PACKAGE_DEPENDS "libquillet1 (>= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libquillet1 (= ${PROJECT_VERSION})")
# The JAR needs a Java runtime.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SUGGESTS "default-jre-headless")

# The library package's control files: the shlibs file tells other packages' builds which package
# holds libquillet.so.1 (written here: CPack would make one for every package, and warn that the
# tool package's install aide has no SONAME), and the triggers file has dpkg refresh the loader's
# cache through libc-bin's ldconfig trigger once the library is unpacked or removed.
configure_file(cmake/debian/shlibs.in debian/shlibs @ONLY)
configure_file(cmake/debian/triggers debian/triggers COPYONLY)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA
    ${CMAKE_BINARY_DIR}/debian/shlibs ${CMAKE_BINARY_DIR}/debian/triggers)
# CPack writes postinst and postrm scripts calling ldconfig into every package with a shared
# object under /usr/lib (the tool's package too, for the install aide); the trigger does that
# work, so they are taken out of the built packages again.
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/debian_without_ldconfig_scripts.cmake)

# Descriptions, within Debian's 80 columns: a synopsis, then the common paragraph and what the
# package holds.
string(CONCAT about
  "quillet converts comma-separated text files into handheld database files\n"
  "(.pdb), reads them back record by record, and queues files for a handheld\n"
  "through the desktop software's install aide.\n\n")
string(CONCAT CPACK_DEBIAN_LIBRARY_DESCRIPTION
  "library converting comma-separated text into handheld database files\n" ${about}
  "This package holds the shared library, libquillet.so.1.")
string(CONCAT CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
  "development files of the quillet library\n" ${about}
  "This package holds what programs are built against the library with: the C\n"
  "header, the link libquillet.so, the pkg-config file, the CMake package\n"
  "quillet::quillet, and the Java class quillet.jar, which loads the library\n"
  "through that link.")
string(CONCAT CPACK_DEBIAN_TOOL_DESCRIPTION
  "converts comma-separated text into handheld database files and back\n" ${about}
  "This package holds the command-line tool quillet with its man page, and the\n"
  "project's own install aide, /usr/lib/quillet/InstAide.dll, for machines\n"
  "without the handheld's desktop software.")

# Each package's /usr/share/doc/<package>/ holds the licence as a Debian copyright file and the
# changelog, both written at build time from LICENSE and CHANGELOG.md. Only the packages carry
# them: a plain install has the LICENSE and README themselves.
set(debian_docs ${CMAKE_BINARY_DIR}/debian/doc)
add_custom_command(
  OUTPUT ${debian_docs}/copyright ${debian_docs}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${debian_docs}
  COMMAND ${CMAKE_COMMAND} -DLICENSE=${CMAKE_SOURCE_DIR}/LICENSE
          -DCHANGELOG=${CMAKE_SOURCE_DIR}/CHANGELOG.md -DVERSION=${PROJECT_VERSION}
          -DMAINTAINER=${CPACK_PACKAGE_CONTACT} -DGZIP=${QUILLET_GZIP} -DOUTPUT_DIR=${debian_docs}
          -P ${CMAKE_SOURCE_DIR}/cmake/write_debian_docs.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/CHANGELOG.md
          ${CMAKE_SOURCE_DIR}/cmake/write_debian_docs.cmake
  COMMENT "Writing the Debian copyright file and changelog"
  VERBATIM)
add_custom_target(quillet_debian_docs ALL
                  DEPENDS ${debian_docs}/copyright ${debian_docs}/changelog.gz)
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER ${component} upper)
  install(FILES ${debian_docs}/copyright ${debian_docs}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_DEBIAN_${upper}_PACKAGE_NAME}
          COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()

include(CPack)
