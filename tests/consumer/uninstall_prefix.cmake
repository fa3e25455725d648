# Installs a tree as `make install` does and removes it again as `make uninstall` does, into a
# prefix that already holds files of other programs, then with DESTDIR:
#   cmake -DTREE=<build tree> -DWORK=<folder> -DSOURCE_DIR=<source tree> -P uninstall_prefix.cmake
# Afterwards the prefix must hold the other programs' files and nothing of ours, not even an empty
# folder of our own, and the list of installed files must be gone.
include(${CMAKE_CURRENT_LIST_DIR}/../support/scenario_support.cmake)

file(REMOVE_RECURSE "${WORK}")
set(others bin/other-tool share/doc/other/README lib/cmake/other/otherConfig.cmake)

# The files under root, relative to it, as a sorted list.
function(files_under out root)
  file(GLOB_RECURSE found RELATIVE "${root}" LIST_DIRECTORIES false "${root}/*")
  list(SORT found)
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# install_and_uninstall(<folder the prefix lies in> <prefix> [DESTDIR]): with DESTDIR, the
# install and the uninstall both run with DESTDIR set to the folder and the prefix as given;
# without, the prefix is inside the folder.
function(install_and_uninstall root prefix)
  if(ARGN STREQUAL "DESTDIR")
    set(env ${CMAKE_COMMAND} -E env "DESTDIR=${root}")
    set(destdir "${root}")
  else()
    set(env ${CMAKE_COMMAND} -E env --unset=DESTDIR)
    set(destdir "")
  endif()
  set(installed "${destdir}${prefix}")
  foreach(other IN LISTS others)
    file(WRITE "${installed}/${other}" "another program's\n")
  endforeach()
  set(record "${WORK}/installed_files.txt")

  # As `make install` does.
  run("cmake --install" COMMAND ${env} ${CMAKE_COMMAND} --install "${TREE}" --prefix "${prefix}"
                                  --strip)
  file(COPY_FILE "${TREE}/install_manifest.txt" "${record}")
  file(STRINGS "${record}" listed)
  if(NOT listed)
    message(FATAL_ERROR "the install listed no files in ${TREE}/install_manifest.txt")
  endif()
  # Another install from the tree in the meantime would have listed files elsewhere: stop before
  # removing anything outside the prefix.
  foreach(file IN LISTS listed)
    string(FIND "${file}" "${prefix}/" at)
    if(NOT at EQUAL 0 OR NOT EXISTS "${destdir}${file}")
      message(FATAL_ERROR "${record} names ${file}, which the install did not put in ${prefix}")
    endif()
  endforeach()
  files_under(before "${installed}")
  list(LENGTH before count)
  list(LENGTH listed expected)
  list(LENGTH others count_others)
  math(EXPR expected "${expected} + ${count_others}")
  if(NOT count EQUAL expected)
    message(FATAL_ERROR "the prefix holds ${count} files, not the ${expected} listed and the "
                        "other programs':\n${before}")
  endif()

  # As `make uninstall` does.
  run("uninstall" COMMAND ${env} ${CMAKE_COMMAND} -DMANIFEST=${record}
                          -P ${SOURCE_DIR}/cmake/uninstall.cmake)
  files_under(after "${installed}")
  set(wanted ${others})
  list(SORT wanted)
  expect_equal("files left in ${installed}" "${after}" "${wanted}")
  file(GLOB_RECURSE folders LIST_DIRECTORIES true "${installed}/*")
  foreach(folder IN LISTS folders)
    if(IS_DIRECTORY "${folder}" AND folder MATCHES "/quillet$")
      message(FATAL_ERROR "${folder} is left behind")
    endif()
  endforeach()
  if(EXISTS "${record}")
    message(FATAL_ERROR "${record} is left after the uninstall")
  endif()
endfunction()

install_and_uninstall("${WORK}" "${WORK}/prefix")
# A prefix that exists on no machine: without DESTDIR nothing would be found there to remove.
install_and_uninstall("${WORK}/root" "/quillet-uninstall-test/usr" DESTDIR)

# A second uninstall finds no list, and says so.
execute_process(COMMAND ${CMAKE_COMMAND} -DMANIFEST=${WORK}/installed_files.txt
                        -P ${SOURCE_DIR}/cmake/uninstall.cmake
                RESULT_VARIABLE status ERROR_VARIABLE err)
# CMake wraps the message's lines.
if(status EQUAL 0 OR NOT err MATCHES "installed_files.txt:[ \n]+no[ \n]+such[ \n]+file;")
  message(FATAL_ERROR "a second uninstall: exit ${status}: ${err}")
endif()
