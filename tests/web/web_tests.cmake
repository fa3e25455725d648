# The WebAssembly tree's tests, with Node's test runner: the package against the native tree's
# command-line tool, the page in headless chromium, the character sets against the native ones.
# They need the native tree built (QUILLET_NATIVE_TREE) and puppeteer-core installed into
# browser-tools/ of this tree (tools/install-deps.sh).
enable_testing()
set(QUILLET_NATIVE_TREE ${root}/build/native CACHE PATH "The native tree the tests compare with")
find_program(QUILLET_NODE node REQUIRED)

add_executable(character_set_table ${root}/tests/web/character_set_table.cc)
target_link_libraries(character_set_table PRIVATE quillet_engine)
target_link_options(character_set_table PRIVATE -sENVIRONMENT=node -sSINGLE_FILE
                    -sALLOW_MEMORY_GROWTH)

set(web_test_environment
  QUILLET_WEB_TREE=${CMAKE_BINARY_DIR}
  QUILLET_NATIVE_TREE=${QUILLET_NATIVE_TREE}
  QUILLET_BROWSER_TOOLS=${CMAKE_BINARY_DIR}/browser-tools)
foreach(suite package page character_sets)
  add_test(NAME web_${suite}
           COMMAND ${QUILLET_NODE} --test
                   ${root}/tests/web/${suite}.test.mjs)
  set_tests_properties(web_${suite} PROPERTIES ENVIRONMENT "${web_test_environment}")
endforeach()
set_tests_properties(web_page PROPERTIES TIMEOUT 600)
