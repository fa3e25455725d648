# `make package` in a tree: a Debian package of the Linux tree, a .zip of the Windows tree. Both
# hold what `cmake --install` puts into a prefix.
set(CPACK_PACKAGE_NAME quillet)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "quillet maintainers <maintainers@users.noreply.c-seed-cb0bdecc.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "tables between desktop programs and a handheld record database")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "quillet converts comma-separated text files into handheld database files (.pdb), reads\n"
  "them back record by record, and queues files for a handheld through the desktop\n"
  "software's install aide. The package holds the library with its C header, pkg-config\n"
  "file and CMake package, the command-line tool, the Java class and our own install aide.")
set(CPACK_RESOURCE_FILE_README ${CMAKE_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME quillet-${PROJECT_VERSION}-win32)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  # Dependencies on the C and C++ runtimes come from dpkg-shlibdeps; the shlibs file tells other
  # packages' builds which package holds libquillet.so.1.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
  # The JAR needs a Java runtime.
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "default-jre-headless")
endif()
include(CPack)
