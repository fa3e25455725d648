# Runs the quillet tool against a copy of our install aide, with the registry pointing at it:
#   cmake -DTOOL=... -DAIDE=... -DWORK=... -DSCENARIO=queue|failures|no-aide|no-users
#         [-DEMULATOR=wine-run.sh] -P install_scenario.cmake
# Natively the registry is a file named by QUILLET_REGISTRY; under Wine it is the prefix's own,
# set with `reg add` and cleared again at the end.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/scenario_support.cmake)

set(failures "")
macro(fail message)
  list(APPEND failures "${message}")
endmacro()

# run(<expected exit: 0 or FAIL> <regex for stdout and stderr together> args...)
function(run expect pattern)
  execute_process(COMMAND ${EMULATOR} ${TOOL} ${ARGN}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REPLACE "\r" "" text "${out}${err}")
  if(expect STREQUAL "FAIL" AND status EQUAL 0)
    set(failures ${failures} "quillet ${ARGN}: succeeded, failure expected: ${text}" PARENT_SCOPE)
  elseif(NOT expect STREQUAL "FAIL" AND NOT status EQUAL 0)
    set(failures ${failures} "quillet ${ARGN}: exit ${status}: ${text}" PARENT_SCOPE)
  elseif(NOT text MATCHES "${pattern}")
    set(failures ${failures} "quillet ${ARGN}: output does not match ${pattern}: ${text}"
        PARENT_SCOPE)
  endif()
endfunction()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/aide" "${WORK}/empty")
file(COPY_FILE "${AIDE}" "${WORK}/aide/InstAide.dll")
if(SCENARIO STREQUAL "no-users")
  file(WRITE "${WORK}/aide/users.txt" "")
else()
  file(WRITE "${WORK}/aide/users.txt" "Ann\nBob\nCy\n")
endif()
file(WRITE "${WORK}/contacts.pdb" "database bytes")
set(ENV{QUILLET_REGISTRY} "${WORK}/registry.ini")
tool_path(database "${WORK}/contacts.pdb")
tool_path(missing "${WORK}/missing.pdb")
set(queued "${WORK}/aide/Bob/Install/contacts.pdb")

if(SCENARIO STREQUAL "queue")
  set_own_core_path("${WORK}/aide")
  run(0 "^Ann\nBob\nCy\n$" users)
  run(0 "queued .*contacts.pdb for Bob" install Bob "${database}")
  if(NOT EXISTS "${queued}")
    fail("install did not queue ${queued}")
  else()
    file(READ "${queued}" content)
    if(NOT content STREQUAL "database bytes")
      fail("the queued file holds '${content}'")
    endif()
  endif()
  run(0 "withdrew contacts.pdb for Bob" withdraw Bob contacts.pdb)
  if(EXISTS "${queued}")
    fail("withdraw left ${queued}")
  endif()
elseif(SCENARIO STREQUAL "failures")
  set_own_core_path("${WORK}/aide")
  run(FAIL "cannot queue .*contacts.pdb for Dan: the install aide refused it \\(its code 1\\)"
      install Dan "${database}")
  run(FAIL "cannot queue .*missing.pdb for Bob: the install aide refused it \\(its code 2\\)"
      install Bob "${missing}")
  run(FAIL "cannot withdraw contacts.pdb for Bob: the install aide refused it \\(its code 3\\)"
      withdraw Bob contacts.pdb)
  run(FAIL "required" install Bob)
  tool_path(folder "${WORK}/empty")
  run(FAIL "^quillet: .*empty: it is a folder; give the file to queue\n$" install Bob "${folder}")
elseif(SCENARIO STREQUAL "no-users")
  set_own_core_path("${WORK}/aide")
  run(FAIL "no handheld users listed" users)
  run(FAIL "cannot queue .* for Ann: the install aide knows no handheld users"
      install Ann "${database}")
  run(FAIL "cannot withdraw x.pdb for Ann: the install aide knows no handheld users"
      withdraw Ann x.pdb)
elseif(SCENARIO STREQUAL "no-aide")
  set_own_core_path("${WORK}/empty")
  if(EMULATOR)
    set(box "")
  else()
    set(box "Error 1: Failed to load InstAide.dll\n")
  endif()
  run(FAIL "^${box}quillet: no handheld users listed" users)
  run(FAIL "^${box}quillet: cannot queue .* for Ann: the install aide InstAide.dll could not be loaded"
      install Ann "${database}")
  run(FAIL "cannot withdraw x.pdb for Ann: the install aide InstAide.dll could not be loaded"
      withdraw Ann x.pdb)
else()
  message(FATAL_ERROR "unknown scenario ${SCENARIO}")
endif()

clear_own_core_path()
if(failures)
  list(JOIN failures "\n  " report)
  message(FATAL_ERROR "scenario ${SCENARIO}:\n  ${report}")
endif()
message(STATUS "scenario ${SCENARIO} passed")
