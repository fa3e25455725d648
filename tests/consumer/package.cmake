# Builds a tree's packages as `make package` does and installs them as a user would, away from
# the build tree, then converts with the tool they hold:
#   cmake -DTREE=<build tree> -DWORK=<folder> -DKIND=deb -DVERSION=<x.y.z> -DLIBDIR=<folder>
#         -P package.cmake
#   cmake -DTREE=<build tree> -DWORK=<folder> -DKIND=zip -DEMULATOR=<runner> -P package.cmake
#   cmake -DTREE=<build tree> -DWORK=<folder> -DKIND=nsis -DVERSION=<x.y.z> -DEMULATOR=<runner>
#         -DWINE_PREFIX=<the runner's prefix> -P package.cmake
# The three Debian packages go into a throwaway root with dpkg, which knows only the packages they
# depend on (their records copied from this machine's), so a missing or wrong dependency fails.
# The Windows installer installs silently into a folder of the test's and its uninstaller must
# take away again everything the install put there, in the registry and in the start menu.
include(${CMAKE_CURRENT_LIST_DIR}/../support/scenario_support.cmake)

file(REMOVE_RECURSE "${WORK}")
string(TOUPPER "${KIND}" generator)
run("cpack" COMMAND cpack -G ${generator} --config "${TREE}/CPackConfig.cmake" -B "${WORK}/out")

# The Windows folder, unpacked or installed: the whole layout, and the read-me for Windows with
# every line ended by CR LF (read as hex: file(READ) drops the CRs).
function(expect_windows_folder root)
  expect_files("${root}" bin/quillet.dll bin/quillet.exe bin/InstAide.dll lib/libquillet.dll.a
               lib/quillet.def include/qlt.h include/quillet.h share/quillet/quillet.jar
               lib/cmake/quillet/quilletConfig.cmake share/doc/quillet/README.md
               share/doc/quillet/LICENSE README.txt LICENSE.txt THIRD-PARTY.txt)
  # The programs hold uchardet: its licence, and where its source is, go with them.
  file(READ "${root}/THIRD-PARTY.txt" others)
  if(NOT others MATCHES "uchardet_[0-9]" OR NOT others MATCHES "MOZILLA PUBLIC LICENSE")
    message(FATAL_ERROR "THIRD-PARTY.txt does not name uchardet's source and licence:\n${others}")
  endif()
  file(READ "${root}/README.txt" readme)
  file(READ "${root}/README.txt" bytes HEX)
  string(REGEX REPLACE "(..)" "\\1 " bytes "${bytes}")
  string(REGEX MATCHALL "0a " feeds "${bytes}")
  string(REGEX MATCHALL "0d 0a " line_ends "${bytes}")
  list(LENGTH feeds feed_count)
  list(LENGTH line_ends line_end_count)
  if(NOT readme MATCHES "^quillet [0-9.]+ for Windows\n" OR feed_count EQUAL 0 OR
     NOT feed_count EQUAL line_end_count)
    message(FATAL_ERROR "README.txt is not the Windows read-me with CR LF line ends "
                        "(${line_end_count} of ${feed_count} line feeds after CR):\n${readme}")
  endif()
endfunction()

if(KIND STREQUAL "zip")
  file(GLOB package "${WORK}/out/quillet-*-win32.zip")
  file(MAKE_DIRECTORY "${WORK}/unpacked")
  run("unpacking" COMMAND ${CMAKE_COMMAND} -E tar xf "${package}"
      WORKING_DIRECTORY "${WORK}/unpacked")
  get_filename_component(top "${package}" NAME_WLE)
  set(root "${WORK}/unpacked/${top}")
  expect_windows_folder("${root}")
  expect_cli_round_trip("${WORK}/run" ${EMULATOR} "${root}/bin/quillet.exe")
  return()
endif()

if(KIND STREQUAL "nsis")
  set(installer "${WORK}/out/quillet-${VERSION}-win32.exe")
  if(NOT EXISTS "${installer}")
    file(GLOB made "${WORK}/out/*")
    message(FATAL_ERROR "cpack made no ${installer}: ${made}")
  endif()
  # The registry keys the installer was made to write, as the tree's CPack configuration names
  # them: its own key under its vendor's, and its entry in the list of installed programs.
  include("${TREE}/CPackConfig.cmake")
  set(vendor_key "HKLM\\Software\\${CPACK_PACKAGE_VENDOR}")
  set(own_key "${vendor_key}\\${CPACK_PACKAGE_INSTALL_REGISTRY_KEY}")
  set(programs_key "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall")
  set(uninstall_key "${programs_key}\\${CPACK_PACKAGE_INSTALL_REGISTRY_KEY}")
  # The folder as Windows programs under Wine name it: Z: stands for the root.
  set(folder "${WORK}/installed")
  string(REPLACE "/" "\\" windows_folder "Z:${folder}")

  # /D= comes last and unquoted, as NSIS wants it.
  run("the installer" COMMAND ${EMULATOR} "${installer}" /S "/D=${windows_folder}")
  expect_windows_folder("${folder}")
  expect_files("${folder}" Uninstall.exe)
  run("quillet.exe --version" COMMAND ${EMULATOR} "${folder}/bin/quillet.exe" --version
      OUTPUT version)
  if(NOT version MATCHES "^quillet ${VERSION} \\(library version [0-9]+\\)\n$")
    message(FATAL_ERROR "the installed quillet.exe --version printed: ${version}")
  endif()
  expect_cli_round_trip("${WORK}/run" ${EMULATOR} "${folder}/bin/quillet.exe")

  # The entry in the list of installed programs names the uninstaller in the folder; the start
  # menu folder of all users (the installer runs as an administrator under Wine), named in the
  # installer's own key, holds its shortcut.
  run("reg query" COMMAND ${EMULATOR} reg query "${uninstall_key}" /v UninstallString
      OUTPUT entry)
  string(REPLACE "\\" "/" entry_slashes "${entry}")
  if(NOT entry_slashes MATCHES "\"Z:${folder}/Uninstall\\.exe\"")
    message(FATAL_ERROR "${uninstall_key} does not name the uninstaller in ${windows_folder}:\n"
                        "${entry}")
  endif()
  run("reg query" COMMAND ${EMULATOR} reg query "${own_key}" /v "Start Menu Folder"
      OUTPUT entry)
  if(NOT entry MATCHES "Start Menu Folder +REG_SZ +([^\n]+)\n")
    message(FATAL_ERROR "${own_key} names no start menu folder:\n${entry}")
  endif()
  set(start_menu
      "${WINE_PREFIX}/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/${CMAKE_MATCH_1}")
  expect_files("${start_menu}" Uninstall.lnk)

  # An uninstaller run plainly copies itself away and returns before it has done its work;
  # _?=<folder> has it work in place and return when done. Only the running uninstaller itself
  # then stays, which the copied one would have removed too.
  run("the uninstaller" COMMAND ${EMULATOR} "${folder}/Uninstall.exe" /S "_?=${windows_folder}")
  file(GLOB_RECURSE left LIST_DIRECTORIES true RELATIVE "${folder}" "${folder}/*")
  expect_equal("what the uninstall left in ${folder}" "${left}" "Uninstall.exe")
  foreach(key IN ITEMS "${uninstall_key}" "${own_key}" "${vendor_key}")
    execute_process(COMMAND ${EMULATOR} reg query "${key}"
                    OUTPUT_VARIABLE entry ERROR_QUIET RESULT_VARIABLE status)
    if(status EQUAL 0)
      message(FATAL_ERROR "the uninstall left the registry key ${key}:\n${entry}")
    endif()
  endforeach()
  if(EXISTS "${start_menu}")
    message(FATAL_ERROR "the uninstall left the start menu folder ${start_menu}")
  endif()
  file(REMOVE_RECURSE "${folder}")
  return()
endif()

# Each package holds its own part and nothing else: every file matches one of its patterns, and
# every pattern matches a file. The CMake package's per-configuration file is named after the
# tree's build type.
string(REPLACE "." "\\." lib "usr/${LIBDIR}")
string(REPLACE "." "\\." version "${VERSION}")
set(contents_libquillet1
    "${lib}/libquillet\\.so\\.${version}" "${lib}/libquillet\\.so\\.1"
    "usr/share/doc/libquillet1/copyright" "usr/share/doc/libquillet1/changelog\\.gz")
set(contents_libquillet-dev
    "usr/include/qlt\\.h" "usr/include/quillet\\.h" "${lib}/libquillet\\.so" "${lib}/pkgconfig/quillet\\.pc"
    "${lib}/cmake/quillet/quilletConfig\\.cmake" "${lib}/cmake/quillet/quilletConfigVersion\\.cmake"
    "${lib}/cmake/quillet/quilletTargets\\.cmake" "${lib}/cmake/quillet/quilletTargets-[a-z]+\\.cmake"
    "usr/share/quillet/quillet\\.jar"
    "usr/share/doc/libquillet-dev/copyright" "usr/share/doc/libquillet-dev/changelog\\.gz")
set(contents_quillet
    "usr/bin/quillet" "usr/lib/quillet/InstAide\\.dll" "usr/share/man/man1/quillet\\.1\\.gz"
    "usr/share/doc/quillet/README\\.md"
    "usr/share/doc/quillet/copyright" "usr/share/doc/quillet/changelog\\.gz")
set(names libquillet1 libquillet-dev quillet)
set(packages "")
set(depends_all "")
foreach(name IN LISTS names)
  file(GLOB found "${WORK}/out/${name}_*.deb")
  list(LENGTH found count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one package ${name} in ${WORK}/out, found: ${found}")
  endif()
  set(package_${name} "${found}")
  list(APPEND packages "${found}")

  run("dpkg-deb --contents" COMMAND dpkg-deb --contents "${found}" OUTPUT listing)
  string(REGEX MATCHALL "[^\n]+" entries "${listing}")
  set(unmatched ${contents_${name}})
  foreach(entry IN LISTS entries)
    if(entry MATCHES "^d")
      continue()
    endif()
    string(REGEX REPLACE "^.* \\./([^ ]+)( -> .*)?$" "\\1" path "${entry}")
    set(known OFF)
    foreach(pattern IN LISTS contents_${name})
      if(path MATCHES "^${pattern}$")
        set(known ON)
        list(REMOVE_ITEM unmatched "${pattern}")
      endif()
    endforeach()
    if(NOT known)
      message(FATAL_ERROR "${name} holds ${path}, which belongs to no part of it:\n${listing}")
    endif()
  endforeach()
  if(unmatched)
    message(FATAL_ERROR "${name} lacks ${unmatched}:\n${listing}")
  endif()

  # No maintainer scripts: the library's ldconfig call is a trigger.
  foreach(script preinst postinst prerm postrm)
    execute_process(COMMAND dpkg-deb --info "${found}" ${script}
                    OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE status)
    if(status EQUAL 0)
      message(FATAL_ERROR "${name} has a ${script} script")
    endif()
  endforeach()

  run("dpkg-deb" COMMAND dpkg-deb --field "${found}" Depends OUTPUT depends_${name})
  string(STRIP "${depends_${name}}" depends_${name})
  string(APPEND depends_all ", ${depends_${name}}")
endforeach()

foreach(name libquillet1 quillet)
  foreach(runtime libc6 libstdc\\+\\+6)
    if(NOT depends_${name} MATCHES "(^|, )${runtime} \\(>= [^)]+\\)")
      message(FATAL_ERROR "${name} does not depend on ${runtime}: Depends: ${depends_${name}}")
    endif()
  endforeach()
endforeach()
if(NOT depends_quillet MATCHES "(^|, )libquillet1 \\(>= ${version}\\)(,|$)")
  message(FATAL_ERROR "quillet does not depend on libquillet1: Depends: ${depends_quillet}")
endif()
expect_equal("libquillet-dev's Depends" "${depends_libquillet-dev}" "libquillet1 (= ${VERSION})")

# The library's control files: other packages' builds learn from shlibs which package holds
# libquillet.so.1, and dpkg runs ldconfig through libc-bin's trigger.
run("dpkg-deb --info" COMMAND dpkg-deb --info "${package_libquillet1}" shlibs OUTPUT shlibs)
expect_equal("libquillet1's shlibs" "${shlibs}" "libquillet 1 libquillet1 (>= ${VERSION})\n")
run("dpkg-deb --info" COMMAND dpkg-deb --info "${package_libquillet1}" triggers OUTPUT triggers)
expect_equal("libquillet1's triggers" "${triggers}" "activate-noawait ldconfig\n")

set(root "${WORK}/root")
file(MAKE_DIRECTORY "${root}/var/lib/dpkg/info" "${root}/var/lib/dpkg/updates")
string(REGEX MATCHALL "[a-z0-9][-a-z0-9+.]+( \\([^)]*\\))?" needed "${depends_all}")
run("dpkg" COMMAND dpkg --print-architecture OUTPUT architecture)
string(STRIP "${architecture}" architecture)
set(known "")
set(recorded "")
foreach(entry IN LISTS needed)
  string(REGEX REPLACE " .*" "" name "${entry}")
  if(name IN_LIST names OR name IN_LIST recorded)
    continue()
  endif()
  list(APPEND recorded "${name}")
  run("dpkg-query" COMMAND dpkg-query --status ${name}:${architecture} OUTPUT record)
  string(APPEND known "${record}\n")
endforeach()
file(WRITE "${root}/var/lib/dpkg/status" "${known}")

# Maintainer scripts run outside the root; a stand-in ldconfig records any call instead of
# changing this machine's linker cache. None may come: the trigger has libc-bin's run it.
file(WRITE "${WORK}/bin/ldconfig" "#!/bin/sh\necho ldconfig >> '${WORK}/ldconfig-calls'\n")
file(CHMOD "${WORK}/bin/ldconfig" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
run("dpkg --install"
    COMMAND ${CMAKE_COMMAND} -E env "PATH=${WORK}/bin:/usr/sbin:/usr/bin:/sbin:/bin"
            dpkg --root=${root} --force-not-root --force-script-chrootless
                 --log=${WORK}/dpkg.log --install ${packages})
foreach(name IN LISTS names)
  run("dpkg --status" COMMAND dpkg --root=${root} --status ${name} OUTPUT status)
  if(NOT status MATCHES "\nStatus: install ok installed\n")
    message(FATAL_ERROR "${name} is not configured:\n${status}")
  endif()
endforeach()
if(EXISTS "${WORK}/ldconfig-calls")
  message(FATAL_ERROR "a maintainer script called ldconfig")
endif()
expect_stripped("${root}" usr/bin/quillet usr/${LIBDIR}/libquillet.so.1 usr/lib/quillet/InstAide.dll)

# Each package's copyright file is the licence in Debian's format; its changelog starts with the
# version packaged, and no line passes 80 columns.
foreach(name IN LISTS names)
  set(doc "${root}/usr/share/doc/${name}")
  file(READ "${doc}/copyright" copyright)
  if(NOT copyright MATCHES "^Format: https://www\\.debian\\.org/doc/packaging-manuals/copyright-format/1\\.0/\n"
     OR NOT copyright MATCHES "\nCopyright: [0-9]" OR NOT copyright MATCHES "\nLicense: Expat\n Permission is hereby granted")
    message(FATAL_ERROR "${doc}/copyright is no copyright file of the MIT licence:\n${copyright}")
  endif()
  run("gzip" COMMAND gzip -dc "${doc}/changelog.gz" OUTPUT changelog)
  if(NOT changelog MATCHES "^quillet \\(${version}\\) unstable; urgency=medium\n\n  ")
    message(FATAL_ERROR "${doc}/changelog.gz does not start with ${VERSION}:\n${changelog}")
  endif()
  # The entries' lines; a trailer line (" -- maintainer  date") cannot be wrapped. CMake's
  # regular expressions have no counted repetition: 81 characters are spelt out.
  string(REGEX REPLACE "(^|\n) -- [^\n]*" "" entries "${changelog}")
  string(REPEAT "[^\n]" 81 wider)
  string(REGEX MATCH "${wider}" long "${entries}")
  if(long)
    message(FATAL_ERROR "${doc}/changelog.gz has a line over 80 columns: ${long}")
  endif()
endforeach()

expect_cli_round_trip("${WORK}/run" "${root}/usr/bin/quillet")

# The packaged install aide works for the packaged tool once copied into the folder the registry
# file names, as the README says.
file(MAKE_DIRECTORY "${WORK}/aide")
file(COPY_FILE "${root}/usr/lib/quillet/InstAide.dll" "${WORK}/aide/InstAide.dll")
file(WRITE "${WORK}/aide/users.txt" "Ann\nBob\n")
file(WRITE "${WORK}/registry.ini" "[Software\\Corvane\\Quillet\\Core]\nPath=${WORK}/aide\n")
run("quillet users" COMMAND ${CMAKE_COMMAND} -E env "QUILLET_REGISTRY=${WORK}/registry.ini"
                            "${root}/usr/bin/quillet" users OUTPUT users)
expect_equal("quillet users with the packaged aide" "${users}" "Ann\nBob\n")
