# Installs a tree into an empty prefix as `make install` does, stripped, and checks what a user
# of the prefix finds there:
#   cmake -DTREE=<build tree> -DPREFIX=<prefix> -DVERSION=<x.y.z> -DPLATFORM=linux|windows
#         -DLIBDIR=<library folder> [-DEMULATOR=<runner>] -P install_prefix.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../support/scenario_support.cmake)

file(REMOVE_RECURSE "${PREFIX}")
run("cmake --install" COMMAND ${CMAKE_COMMAND} --install "${TREE}" --prefix "${PREFIX}" --strip)

set(common include/qlt.h include/quillet.h share/quillet/quillet.jar share/doc/quillet/README.md
    share/doc/quillet/LICENSE ${LIBDIR}/cmake/quillet/quilletConfig.cmake
    ${LIBDIR}/cmake/quillet/quilletConfigVersion.cmake
    ${LIBDIR}/cmake/quillet/quilletTargets.cmake)
if(PLATFORM STREQUAL "windows")
  expect_files("${PREFIX}" ${common} bin/quillet.dll bin/quillet.exe bin/InstAide.dll
               lib/libquillet.dll.a lib/quillet.def)
  expect_cli_round_trip("${PREFIX}-run" ${EMULATOR} "${PREFIX}/bin/quillet.exe")
  return()
endif()

expect_files("${PREFIX}" ${common} bin/quillet ${LIBDIR}/libquillet.so ${LIBDIR}/libquillet.so.1
             lib/quillet/InstAide.dll ${LIBDIR}/pkgconfig/quillet.pc
             share/man/man1/quillet.1.gz)
# Only the Debian packages carry these.
foreach(debian_only share/doc/quillet/copyright share/doc/quillet/changelog.gz
                    share/doc/libquillet1 share/doc/libquillet-dev)
  if(EXISTS "${PREFIX}/${debian_only}")
    message(FATAL_ERROR "the install put the Debian packages' ${debian_only} in the prefix")
  endif()
endforeach()

# Stripped: the symbols stay in the build tree, whose copies keep them.
expect_stripped("${PREFIX}" bin/quillet ${LIBDIR}/libquillet.so.1 lib/quillet/InstAide.dll)
run("readelf" COMMAND readelf -S "${TREE}/libquillet.so" OUTPUT tree_sections)
if(NOT tree_sections MATCHES "\\.debug_info")
  message(FATAL_ERROR "${TREE}/libquillet.so has no debug information left")
endif()

# The library is found by its SONAME, the tool finds it beside itself whatever the prefix.
run("readelf" COMMAND readelf -d "${PREFIX}/${LIBDIR}/libquillet.so" OUTPUT library)
if(NOT library MATCHES "\\(SONAME\\)[^\n]*\\[libquillet\\.so\\.1\\]")
  message(FATAL_ERROR "${LIBDIR}/libquillet.so has no SONAME libquillet.so.1:\n${library}")
endif()
run("readelf" COMMAND readelf -d "${PREFIX}/bin/quillet" OUTPUT tool)
string(REGEX MATCHALL "\\((RPATH|RUNPATH)\\)[^\n]*" paths "${tool}")
# Its own folder serves the build tree, where the tool is linked once with the same paths.
expect_equal("bin/quillet's library paths" "${paths}"
             "(RUNPATH)            Library runpath: [$ORIGIN:$ORIGIN/../${LIBDIR}]")

run("pkg-config" COMMAND ${CMAKE_COMMAND} -E env "PKG_CONFIG_PATH=${PREFIX}/${LIBDIR}/pkgconfig"
                         pkg-config --modversion quillet OUTPUT version)
expect_equal("pkg-config --modversion quillet" "${version}" "${VERSION}\n")

# The man page is the tree's, compressed with neither a file name nor a time stamp in the gzip
# header (flags byte 0, modification time 0), so that the same page gives the same bytes; what
# it says is man_page.cmake's to check.
set(installed_page "${PREFIX}/share/man/man1/quillet.1.gz")
run("gzip" COMMAND gzip -dc "${installed_page}" OUTPUT page)
file(READ "${TREE}/quillet.1" tree_page)
expect_equal("share/man/man1/quillet.1.gz, decompressed" "${page}" "${tree_page}")
file(READ "${installed_page}" gzip_header LIMIT 8 HEX)
expect_equal("the gzip header of share/man/man1/quillet.1.gz" "${gzip_header}" "1f8b080000000000")
