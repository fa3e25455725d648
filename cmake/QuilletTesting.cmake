# How the folders below tests/ register their programs: GoogleTest programs, the programs of the
# desktop searches, the POSIX or Win32 file of a test, and paths as a test program reaches them.
# Every folder registers its own files with these; none depends on another folder's being read
# first.
include(GoogleTest)

# quillet_test(<name> <source>...): one test program, linked with the library's code and
# GoogleTest. Under Wine each program is one ctest test (starting Wine per case is slow);
# natively each case is a test of its own.
function(quillet_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE quillet_core quillet_test_support GTest::gtest_main)
  if(QUILLET_UNDER_WINE)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 300)
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 120)
  endif()
endfunction()

# quillet_desktop_test(<name> <source>...): a test program kept away from the top of the build
# tree, where quillet.dll and InstAide.dll would be found by the searches it tests. Under Wine
# its cases share the prefix's registry, so they run one program at a time.
function(quillet_desktop_test name)
  quillet_test(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/desktop-tests)
  if(QUILLET_UNDER_WINE)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK quillet_registry)
  endif()
endfunction()

# quillet_platform_file(<var> <stem> <ending>): the file of this tree's side of a test that has
# one for each, <stem>_win32<ending> in the Windows tree and <stem>_posix<ending> elsewhere.
function(quillet_platform_file var stem ending)
  if(WIN32)
    set(${var} ${stem}_win32${ending} PARENT_SCOPE)
  else()
    set(${var} ${stem}_posix${ending} PARENT_SCOPE)
  endif()
endfunction()

# tool_path(<var> <path> [SLASHES]): a path of the build machine as this tree's test programs
# reach it, the same function the scenario scripts use.
include(${CMAKE_SOURCE_DIR}/tests/support/tool_path.cmake)
