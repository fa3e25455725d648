# The installed tool, its prefix copied away from the build tree, converts and reads back while
# the build and source trees are out of its sight:
#   cmake -DPREFIX=<installed prefix> -DTREE=<build tree> -DSOURCE_DIR=<source tree>
#         -DLIBDIR=<library folder> -P installed_cli.cmake
# Empty file systems mounted over the trees in a private mount namespace hide them from the
# tool, so nothing of them can be loaded, and nothing is deleted.
include(${CMAKE_CURRENT_LIST_DIR}/../support/scenario_support.cmake)

if(DEFINED ENV{TMPDIR})
  set(temp "$ENV{TMPDIR}")
else()
  set(temp /tmp)
endif()
string(RANDOM LENGTH 10 suffix)
set(moved "${temp}/quillet-moved-${suffix}")
file(COPY "${PREFIX}/" DESTINATION "${moved}/prefix")

# However the prefix was found, the library comes from the copy.
run("ldd" COMMAND ldd "${moved}/prefix/bin/quillet" OUTPUT linked)
string(REPLACE "." "\\." libdir_pattern "${LIBDIR}")
if(NOT linked MATCHES "libquillet\\.so\\.1 => ${moved}/prefix/bin/\\.\\./${libdir_pattern}/libquillet\\.so\\.1")
  file(REMOVE_RECURSE "${moved}")
  message(FATAL_ERROR "bin/quillet does not load the library beside it:\n${linked}")
endif()

# Written without semicolons: the script travels in a CMake list.
set(hide_trees [=[set -e
while [ "$1" != -- ]
do
  if [ -d "$1" ]
  then mount -t tmpfs none "$1"
  fi
  shift
done
shift
exec "$@"]=])
execute_process(COMMAND unshare --user --map-root-user --mount true RESULT_VARIABLE status
                OUTPUT_QUIET ERROR_QUIET)
if(status EQUAL 0)
  set(hidden unshare --user --map-root-user --mount sh -c "${hide_trees}" hide-trees
             "${TREE}" "${SOURCE_DIR}" --)
else()
  message(STATUS "no private mount namespace here: the trees stay visible to the tool")
endif()

expect_cli_round_trip("${moved}/run" ${hidden} "${moved}/prefix/bin/quillet")
file(REMOVE_RECURSE "${moved}")
