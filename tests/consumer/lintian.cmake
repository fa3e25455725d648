# Runs Debian's lintian on the packages package.cmake built; any error or warning it reports
# fails, and so does any other line it prints (an override shows no line, and each override in
# the packages carries a comment saying why):
#   cmake -DLINTIAN=<lintian> -DPACKAGES=<folder of .deb files> -P lintian.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../support/scenario_support.cmake)

if(NOT LINTIAN)
  message(FATAL_ERROR "lintian is not installed: run tools/install-deps.sh as root")
endif()
file(GLOB packages "${PACKAGES}/*.deb")
list(LENGTH packages count)
if(NOT count EQUAL 3)
  message(FATAL_ERROR "expected the three Debian packages in ${PACKAGES}, found: ${packages}")
endif()
execute_process(COMMAND ${LINTIAN} --fail-on error,warning ${packages}
                OUTPUT_VARIABLE report ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT report STREQUAL "")
  message(FATAL_ERROR "lintian (exit ${status}) on ${packages}:\n${report}${errors}")
endif()
message(STATUS "lintian: no errors or warnings on ${packages}")
