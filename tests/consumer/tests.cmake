# The install into a prefix, the package, and programs of a user's own built against the
# installed prefix outside the source tree (natively, under Wine, from Java). Each test has a
# folder of its own below tests/consumer in the build tree.
set(consumer_dir ${CMAKE_CURRENT_LIST_DIR})
set(consumer_work ${CMAKE_CURRENT_BINARY_DIR}/consumer)
set(consumer_prefix ${consumer_work}/prefix)
if(QUILLET_UNDER_WINE)
  set(consumer_emulator -DEMULATOR=${CMAKE_BINARY_DIR}/wine-run.sh)
endif()
if(WIN32)
  set(consumer_platform windows)
else()
  set(consumer_platform linux)
endif()

# The library folder of the prefix: lib/x86_64-linux-gnu on Linux, lib for Windows.
set(consumer_libdir -DLIBDIR=${CMAKE_INSTALL_LIBDIR})
add_test(NAME install_prefix
         COMMAND ${CMAKE_COMMAND} -DTREE=${CMAKE_BINARY_DIR} -DPREFIX=${consumer_prefix}
                 -DVERSION=${PROJECT_VERSION} -DPLATFORM=${consumer_platform}
                 ${consumer_libdir} ${consumer_emulator} -P ${consumer_dir}/install_prefix.cmake)
set_tests_properties(install_prefix PROPERTIES FIXTURES_SETUP installed_prefix)

if(WIN32)
  add_test(NAME consumer_cmake
           COMMAND ${CMAKE_COMMAND} -DHOW=cmake -DPREFIX=${consumer_prefix}
                   -DWORK=${consumer_work}/cmake -DREADME=${CMAKE_SOURCE_DIR}/README.md
                   -DTOOLCHAIN=${CMAKE_SOURCE_DIR}/cmake/mingw-i686.cmake
                   ${consumer_emulator} -P ${consumer_dir}/consumer.cmake)
  set(package_kind zip)
else()
  find_package(Java 17 REQUIRED COMPONENTS Development Runtime)
  add_test(NAME consumer_cmake
           COMMAND ${CMAKE_COMMAND} -DHOW=cmake -DPREFIX=${consumer_prefix}
                   -DWORK=${consumer_work}/cmake -DREADME=${CMAKE_SOURCE_DIR}/README.md
                   -P ${consumer_dir}/consumer.cmake)
  add_test(NAME consumer_pkg_config
           COMMAND ${CMAKE_COMMAND} -DHOW=pkg-config -DPREFIX=${consumer_prefix}
                   -DWORK=${consumer_work}/pkg-config -DREADME=${CMAKE_SOURCE_DIR}/README.md
                   -DCC=${CMAKE_C_COMPILER}
                   ${consumer_libdir} -P ${consumer_dir}/consumer.cmake)
  add_test(NAME consumer_java
           COMMAND ${CMAKE_COMMAND} -DHOW=java -DPREFIX=${consumer_prefix}
                   -DWORK=${consumer_work}/java -DREADME=${CMAKE_SOURCE_DIR}/README.md
                   -DJAVAC=${Java_JAVAC_EXECUTABLE}
                   -DJAVA=${Java_JAVA_EXECUTABLE} ${consumer_libdir}
                   -P ${consumer_dir}/consumer.cmake)
  add_test(NAME installed_cli_moved
           COMMAND ${CMAKE_COMMAND} -DPREFIX=${consumer_prefix} -DTREE=${CMAKE_BINARY_DIR}
                   -DSOURCE_DIR=${CMAKE_SOURCE_DIR} ${consumer_libdir}
                   -P ${consumer_dir}/installed_cli.cmake)
  # The installed man page as man shows it at 80 columns, against the installed tool's help.
  add_test(NAME man_page
           COMMAND ${CMAKE_COMMAND} -DPAGE=${consumer_prefix}/share/man/man1/quillet.1.gz
                   -DTOOL=${consumer_prefix}/bin/quillet -P ${consumer_dir}/man_page.cmake)
  set_tests_properties(consumer_pkg_config consumer_java installed_cli_moved man_page
                       PROPERTIES FIXTURES_REQUIRED installed_prefix)
  set(package_kind deb)
endif()
set_tests_properties(consumer_cmake PROPERTIES FIXTURES_REQUIRED installed_prefix)

add_test(NAME package_${package_kind}
         COMMAND ${CMAKE_COMMAND} -DTREE=${CMAKE_BINARY_DIR} -DWORK=${consumer_work}/package
                 -DKIND=${package_kind} -DVERSION=${PROJECT_VERSION} ${consumer_libdir}
                 ${consumer_emulator} -P ${consumer_dir}/package.cmake)
set(package_tests package_${package_kind})
if(WIN32)
  # The installer under Wine, in the prefix of the tree's other Windows tests: a silent install
  # into a folder of the test's, the tool run from there, and a silent uninstall that must take
  # it all away again.
  add_test(NAME package_nsis
           COMMAND ${CMAKE_COMMAND} -DTREE=${CMAKE_BINARY_DIR} -DWORK=${consumer_work}/installer
                   -DKIND=nsis -DVERSION=${PROJECT_VERSION} ${consumer_emulator}
                   -DWINE_PREFIX=${WINE_PREFIX} -P ${consumer_dir}/package.cmake)
  list(APPEND package_tests package_nsis)
else()
  # Debian's checks of the packages that test built: any error or warning fails.
  find_program(QUILLET_LINTIAN lintian)
  set_tests_properties(package_deb PROPERTIES FIXTURES_SETUP debian_packages)
  add_test(NAME package_deb_lintian
           COMMAND ${CMAKE_COMMAND} -DLINTIAN=${QUILLET_LINTIAN}
                   -DPACKAGES=${consumer_work}/package/out -P ${consumer_dir}/lintian.cmake)
  set_tests_properties(package_deb_lintian PROPERTIES FIXTURES_REQUIRED debian_packages)
endif()

# `make uninstall` after `make install`: what the install put in a prefix, and only that, goes.
add_test(NAME uninstall_prefix
         COMMAND ${CMAKE_COMMAND} -DTREE=${CMAKE_BINARY_DIR} -DWORK=${consumer_work}/uninstall
                 -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${consumer_dir}/uninstall_prefix.cmake)
# Every install from the tree, a package's included, writes the tree's install_manifest.txt,
# which the uninstall test reads right after its own install.
set_tests_properties(install_prefix ${package_tests} uninstall_prefix
                     PROPERTIES RESOURCE_LOCK quillet_install_manifest)
