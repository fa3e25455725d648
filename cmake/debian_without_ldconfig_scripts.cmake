# Run by CPack after it has built the Debian packages (CPACK_POST_BUILD_SCRIPTS): takes out of
# each package the postinst and postrm scripts CPack writes for shared objects under /usr/lib,
# which do nothing but call ldconfig. The library package's ldconfig trigger does that instead,
# as Debian asks. A script that does anything else stops the build, so none is lost unseen.
cmake_minimum_required(VERSION 3.25)

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  get_filename_component(name "${package}" NAME_WE)
  set(tree "${CPACK_TOPLEVEL_DIRECTORY}/without-ldconfig/${name}")
  file(REMOVE_RECURSE "${tree}")
  file(MAKE_DIRECTORY "${tree}")
  execute_process(COMMAND dpkg-deb --raw-extract "${package}" "${tree}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-deb --raw-extract ${package} failed (${status})")
  endif()
  set(changed OFF)
  foreach(script postinst postrm)
    set(path "${tree}/DEBIAN/${script}")
    if(NOT EXISTS "${path}")
      continue()
    endif()
    # CPack's script: "#!/bin/sh", "set -e", and ldconfig on configure (postinst) or remove
    # (postrm).
    file(READ "${path}" text)
    string(REGEX REPLACE "^#!/bin/sh\n" "" rest "${text}")
    string(REGEX REPLACE "\nset -e\n" "\n" rest "${rest}")
    string(REGEX REPLACE "if \\[ \"\\$1\" = \"(configure|remove)\" \\]; then[ \t\n]*ldconfig[ \t\n]*fi"
           "" rest "${rest}")
    string(STRIP "${rest}" rest)
    if(NOT rest STREQUAL "")
      message(FATAL_ERROR "${package}: DEBIAN/${script} does more than call ldconfig:\n${text}")
    endif()
    file(REMOVE "${path}")
    set(changed ON)
  endforeach()
  if(changed)
    execute_process(COMMAND dpkg-deb --root-owner-group --build "${tree}" "${package}"
                    OUTPUT_QUIET RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "dpkg-deb --build ${package} failed (${status})")
    endif()
  endif()
  file(REMOVE_RECURSE "${tree}")
endforeach()
