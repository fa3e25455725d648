# Builds a tree's package as `make package` does and installs it as a user would, away from the
# build tree, then converts with the tool it holds:
#   cmake -DTREE=<build tree> -DWORK=<folder> -DKIND=deb -P package.cmake
#   cmake -DTREE=<build tree> -DWORK=<folder> -DKIND=zip -DEMULATOR=<runner> -P package.cmake
# The Debian package goes into a throwaway root with dpkg, which knows only the packages it
# depends on (their records copied from this machine's), so a missing or wrong dependency fails.
include(${CMAKE_CURRENT_LIST_DIR}/support.cmake)

file(REMOVE_RECURSE "${WORK}")
run("cpack" COMMAND cpack --config "${TREE}/CPackConfig.cmake" -B "${WORK}/out")

if(KIND STREQUAL "zip")
  file(GLOB package "${WORK}/out/quillet-*-win32.zip")
  file(MAKE_DIRECTORY "${WORK}/unpacked")
  run("unpacking" COMMAND ${CMAKE_COMMAND} -E tar xf "${package}"
      WORKING_DIRECTORY "${WORK}/unpacked")
  get_filename_component(top "${package}" NAME_WLE)
  set(root "${WORK}/unpacked/${top}")
  expect_files("${root}" bin/quillet.dll bin/quillet.exe bin/InstAide.dll lib/libquillet.dll.a
               lib/quillet.def include/quillet.h share/quillet/quillet.jar
               lib/cmake/quillet/quilletConfig.cmake share/doc/quillet/README.md)
  expect_cli_round_trip("${WORK}/run" ${EMULATOR} "${root}/bin/quillet.exe")
  return()
endif()

file(GLOB package "${WORK}/out/quillet_*.deb")
run("dpkg-deb" COMMAND dpkg-deb --field "${package}" Depends OUTPUT depends)
foreach(runtime libc6 libstdc\\+\\+6)
  if(NOT depends MATCHES "(^|, )${runtime} \\(>= [^)]+\\)")
    message(FATAL_ERROR "the package does not depend on ${runtime}: Depends: ${depends}")
  endif()
endforeach()

set(root "${WORK}/root")
file(MAKE_DIRECTORY "${root}/var/lib/dpkg/info" "${root}/var/lib/dpkg/updates")
string(REGEX MATCHALL "[a-z0-9][-a-z0-9+.]+( \\([^)]*\\))?" needed "${depends}")
run("dpkg" COMMAND dpkg --print-architecture OUTPUT architecture)
string(STRIP "${architecture}" architecture)
set(known "")
foreach(entry IN LISTS needed)
  string(REGEX REPLACE " .*" "" name "${entry}")
  run("dpkg-query" COMMAND dpkg-query --status ${name}:${architecture} OUTPUT record)
  string(APPEND known "${record}\n")
endforeach()
file(WRITE "${root}/var/lib/dpkg/status" "${known}")

# Maintainer scripts run outside the root; a stand-in ldconfig records the call instead of
# changing this machine's linker cache.
file(WRITE "${WORK}/bin/ldconfig" "#!/bin/sh\necho ldconfig >> '${WORK}/ldconfig-calls'\n")
file(CHMOD "${WORK}/bin/ldconfig" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
run("dpkg --install"
    COMMAND ${CMAKE_COMMAND} -E env "PATH=${WORK}/bin:/usr/sbin:/usr/bin:/sbin:/bin"
            dpkg --root=${root} --force-not-root --force-script-chrootless
                 --log=${WORK}/dpkg.log --install ${package})
run("dpkg --status" COMMAND dpkg --root=${root} --status quillet OUTPUT status)
if(NOT status MATCHES "\nStatus: install ok installed\n" OR NOT EXISTS "${WORK}/ldconfig-calls")
  message(FATAL_ERROR "the package is not configured:\n${status}")
endif()
expect_files("${root}/usr" bin/quillet lib/libquillet.so.1 include/quillet.h
             share/quillet/quillet.jar share/quillet/InstAide.dll share/man/man1/quillet.1
             lib/pkgconfig/quillet.pc lib/cmake/quillet/quilletConfig.cmake)
expect_cli_round_trip("${WORK}/run" "${root}/usr/bin/quillet")
