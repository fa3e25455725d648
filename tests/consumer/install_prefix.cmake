# Installs a tree into an empty prefix and checks what a user of the prefix finds there:
#   cmake -DTREE=<build tree> -DPREFIX=<prefix> -DVERSION=<x.y.z> -DPLATFORM=linux|windows
#         [-DEMULATOR=<runner>] -P install_prefix.cmake
include(${CMAKE_CURRENT_LIST_DIR}/support.cmake)

file(REMOVE_RECURSE "${PREFIX}")
run("cmake --install" COMMAND ${CMAKE_COMMAND} --install "${TREE}" --prefix "${PREFIX}")

set(common include/quillet.h share/quillet/quillet.jar share/doc/quillet/README.md
    lib/cmake/quillet/quilletConfig.cmake lib/cmake/quillet/quilletConfigVersion.cmake
    lib/cmake/quillet/quilletTargets.cmake)
if(PLATFORM STREQUAL "windows")
  expect_files("${PREFIX}" ${common} bin/quillet.dll bin/quillet.exe bin/InstAide.dll
               lib/libquillet.dll.a lib/quillet.def)
  expect_cli_round_trip("${PREFIX}-run" ${EMULATOR} "${PREFIX}/bin/quillet.exe")
  return()
endif()

expect_files("${PREFIX}" ${common} bin/quillet lib/libquillet.so lib/libquillet.so.1
             share/quillet/InstAide.dll lib/pkgconfig/quillet.pc share/man/man1/quillet.1)

# The library is found by its SONAME, the tool finds it beside itself whatever the prefix.
run("readelf" COMMAND readelf -d "${PREFIX}/lib/libquillet.so" OUTPUT library)
if(NOT library MATCHES "\\(SONAME\\)[^\n]*\\[libquillet\\.so\\.1\\]")
  message(FATAL_ERROR "lib/libquillet.so has no SONAME libquillet.so.1:\n${library}")
endif()
run("readelf" COMMAND readelf -d "${PREFIX}/bin/quillet" OUTPUT tool)
string(REGEX MATCHALL "\\((RPATH|RUNPATH)\\)[^\n]*" paths "${tool}")
# Its own folder serves the build tree, where the tool is linked once with the same paths.
expect_equal("bin/quillet's library paths" "${paths}"
             "(RUNPATH)            Library runpath: [$ORIGIN:$ORIGIN/../lib]")

run("pkg-config" COMMAND ${CMAKE_COMMAND} -E env "PKG_CONFIG_PATH=${PREFIX}/lib/pkgconfig"
                         pkg-config --modversion quillet OUTPUT version)
expect_equal("pkg-config --modversion quillet" "${version}" "${VERSION}\n")

# The man page holds the help of every subcommand, convert's options among them.
file(READ "${PREFIX}/share/man/man1/quillet.1" page)
if(NOT page MATCHES "\\.SS \"quillet convert\"" OR NOT page MATCHES "\\\\-\\\\-first\\\\-line\\\\-labels")
  message(FATAL_ERROR "share/man/man1/quillet.1 lacks the convert command's help")
endif()
