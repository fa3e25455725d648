# Removes what an install put in its prefix, as the list of installed files says:
#   cmake -DMANIFEST=<build tree>/installed_files.txt -P cmake/uninstall.cmake
# The list is the install_manifest.txt that `cmake --install` writes in the build tree, which
# `make install` keeps as installed_files.txt (CMake writes the manifest anew on every install
# from the tree, the tests' and the packages' among them). Each file or link it names is removed,
# under DESTDIR when the environment sets one, as the install put it there. Then each folder of
# the project's own (named quillet: share/quillet, share/doc/quillet, lib/quillet and
# lib/x86_64-linux-gnu/cmake/quillet) that is left empty goes too; shared folders such as bin,
# lib/x86_64-linux-gnu and share/man/man1 stay, whoever made them. Once every file is gone the
# list goes too; a file that cannot be removed fails the run and keeps the list, so that the run
# can be repeated with the rights it needs.
cmake_minimum_required(VERSION 3.25)

if(NOT MANIFEST)
  message(FATAL_ERROR "uninstall: give the list of installed files, as in "
                      "cmake -DMANIFEST=build/native/installed_files.txt -P cmake/uninstall.cmake")
endif()
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "uninstall: ${MANIFEST}: no such file; nothing was installed from this "
                      "tree with make install, or it has been uninstalled already")
endif()

file(STRINGS "${MANIFEST}" installed)
set(own_folders "")
set(left "")
foreach(file IN LISTS installed)
  set(path "$ENV{DESTDIR}${file}")
  if(IS_SYMLINK "${path}" OR EXISTS "${path}")
    file(REMOVE "${path}")
    if(IS_SYMLINK "${path}" OR EXISTS "${path}")
      list(APPEND left "${path}")
      continue()
    endif()
    message(STATUS "Removed: ${path}")
  else()
    message(STATUS "Gone already: ${path}")
  endif()
  get_filename_component(folder "${path}" DIRECTORY)
  get_filename_component(folder_name "${folder}" NAME)
  if(folder_name STREQUAL "quillet")
    list(APPEND own_folders "${folder}")
  endif()
endforeach()

list(REMOVE_DUPLICATES own_folders)
foreach(folder IN LISTS own_folders)
  file(GLOB entries LIST_DIRECTORIES true "${folder}/*" "${folder}/.*")
  if(IS_DIRECTORY "${folder}" AND NOT IS_SYMLINK "${folder}" AND NOT entries)
    file(REMOVE_RECURSE "${folder}")
    message(STATUS "Removed: ${folder}/")
  endif()
endforeach()

if(left)
  list(JOIN left "\n  " shown)
  message(FATAL_ERROR "uninstall: these files could not be removed (run it with the rights the "
                      "install had, such as with sudo):\n  ${shown}")
endif()
file(REMOVE "${MANIFEST}")
