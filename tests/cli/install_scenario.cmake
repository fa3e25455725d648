# Runs the quillet tool against a copy of our install aide, with the registry pointing at it:
#   cmake -DTOOL=... -DLIBRARY=... -DAIDE=... -DFOREIGN_AIDE=... -DWORK=... -DSCENARIO=<name>
#         [-DEMULATOR=wine-run.sh] -P install_scenario.cmake
# Natively the registry is a file named by QUILLET_REGISTRY; under Wine it is the prefix's own,
# set with `reg add` and cleared again at the end.
#
# Each scenario is one situation a user meets, with the message it must give:
#
# | Scenario        | Situation                                    | Message (POSIX and Wine alike unless told) |
# |-----------------|----------------------------------------------|--------------------------------------------|
# | queue           | aide with users; install, withdraw, users    | "queued ...", "withdrew ...", names escaped (C0, C1, DEL); --verbose adds where it looked |
# | where           | as queue                                     | `quillet where` prints every fact |
# | same-file       | the file given is the queued one             | "queued ...", the file keeps its bytes |
# | codes           | our aide refuses with each of its codes      | its code in words, "(its code N)" |
# | foreign-codes   | another aide refuses                         | "the install aide refused it (its code N)" |
# | no-users        | our aide, empty users file                   | "knows no handheld users: its users file ...: it lists no names" |
# | no-aide-file    | the registry names a folder without the aide | "the desktop folder ... holds no InstAide.dll" |
# | broken-aide     | the folder's InstAide.dll is no library      | "the install aide ... could not be loaded: <why>" |
# | no-folder       | no registry value, no QUILLET.DLL, no aide   | POSIX: "no desktop folder is set"; Wine: the tool's own quillet.dll is always found, so "the desktop folder <tool's folder> holds no InstAide.dll" |
# | registry-file   | (POSIX) QUILLET_REGISTRY missing, a device   | the registry file named, with why it gives no values |
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../support/scenario_support.cmake)

set(failures "")
macro(fail message)
  list(APPEND failures "${message}")
endmacro()

# A path as the tool prints it, as a regex.
function(shown_path out path)
  tool_path(native "${path}")
  string(REGEX REPLACE "([][\\\\.*+?^$()|{}])" "\\\\\\1" quoted "${native}")
  set(${out} "${quoted}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/aide" "${WORK}/empty")
if(SCENARIO STREQUAL "foreign-codes")
  file(COPY_FILE "${FOREIGN_AIDE}" "${WORK}/aide/InstAide.dll")
else()
  file(COPY_FILE "${AIDE}" "${WORK}/aide/InstAide.dll")
endif()
string(ASCII 27 escape)
if(SCENARIO STREQUAL "no-users")
  file(WRITE "${WORK}/aide/users.txt" "")
else()
  file(WRITE "${WORK}/aide/users.txt" "Ann\n Bob \t\nCy\nD${escape}[2J\n")
endif()
file(WRITE "${WORK}/contacts.pdb" "database bytes")
set(ENV{QUILLET_REGISTRY} "${WORK}/registry.ini")
tool_path(database "${WORK}/contacts.pdb")
tool_path(missing "${WORK}/missing.pdb")
shown_path(aide_folder "${WORK}/aide")
set(queued "${WORK}/aide/Bob/Install/contacts.pdb")
# Where the aide was looked for is said in full with --verbose; otherwise a failure is one line
# and a pointer to `quillet where`.
set(looked "where quillet looked:\nregistry: ")
set(advice "quillet: run `quillet where` to see where it looked for the install aide\n$")
# Wine names a loaded library as its first load spelt it.
set(dll "[dD][lL][lL]")

if(SCENARIO STREQUAL "queue")
  set_own_core_path("${WORK}/aide")
  run_tool(0 "^Ann\nBob\nCy\nD\\\\x1B\\[2J\n$" users)
  run_tool(0 "queued .*contacts.pdb for Bob" install Bob "${database}")
  if(NOT EXISTS "${queued}")
    fail("install did not queue ${queued}")
  else()
    file(READ "${queued}" content)
    if(NOT content STREQUAL "database bytes")
      fail("the queued file holds '${content}'")
    endif()
  endif()
  run_tool(0 "withdrew contacts.pdb for Bob" withdraw Bob contacts.pdb)
  if(EXISTS "${queued}")
    fail("withdraw left ${queued}")
  endif()
  run_tool(0 "^queued .*contacts.pdb for Ann\n(.*\n)?aide in use: ${aide_folder}.InstAide.${dll} .*users: 4: Ann, Bob, Cy, D\\\\x1B\\[2J\n$"
      install Ann "${database}" --verbose)
  run_tool(0 "^Ann\n.*\naide in use: " users --verbose)
  run_tool(0 "withdrew contacts.pdb for Ann\nregistry: " withdraw Ann contacts.pdb --verbose)
  # C1 controls (U+009B, U+0085) and DEL in the users file are escaped as well, and so is a user
  # name given on the command line.
  string(ASCII 194 155 csi)
  string(ASCII 194 133 nel)
  string(ASCII 127 delete)
  file(WRITE "${WORK}/aide/users.txt" "E${csi}2J\nF${delete}G\nH${nel}\n")
  run_tool(0 "^E\\\\u009B2J\nF\\\\x7FG\nH\\\\u0085\n$" users)
  run_tool(1 "^quillet: cannot queue [^\n]*contacts\\.pdb for D\\\\x1Bc: the install aide knows no such user"
      install "D${escape}c" "${database}")
elseif(SCENARIO STREQUAL "where")
  set_own_core_path("${WORK}/aide")
  if(EMULATOR)
    set(registry "HKEY_CURRENT_USER")
  else()
    shown_path(registry "${WORK}/registry.ini")
    set(registry "${registry} \\(from QUILLET_REGISTRY\\)")
  endif()
  if(EMULATOR)
    # The tool's own library, beside it.
    get_filename_component(tool_folder "${TOOL}" DIRECTORY)
    shown_path(tool_folder "${tool_folder}")
    set(library "${tool_folder}.QUILLET\\.DLL, folder ${tool_folder}")
  else()
    set(library "not found")
  endif()
  run_tool(0 "^registry: ${registry}\nPath under Software.Corvane.Quillet.Core: ${aide_folder}\nPath under Software.U\\.S\\. Robotics.Pilot Desktop.Core: not set\nQUILLET\\.DLL on the search path: ${library}\ndesktop folder: ${aide_folder} \\(from Path under Software.Corvane.Quillet.Core\\)\naide asked for its folder: ${aide_folder}.InstAide\\.dll: loaded [^\n]*InstAide\\.${dll}\naide's own folder: ${aide_folder} \\(PltGetPath reports ${aide_folder}.users\\.txt\\)\naide for the work: ${aide_folder}.InstAide\\.DLL: loaded [^\n]*\naide in use: [^\n]*InstAide\\.${dll} \\(quillet's own aide\\)\nusers file: ${aide_folder}.users\\.txt\nusers: 4: Ann, Bob, Cy, D\\\\x1B\\[2J\n$"
      where)
elseif(SCENARIO STREQUAL "same-file")
  set_own_core_path("${WORK}/aide")
  run_tool(0 "queued" install Bob "${database}")
  tool_path(in_queue "${queued}")
  run_tool(0 "queued .*contacts.pdb for Bob" install Bob "${in_queue}")
  file(READ "${queued}" content)
  if(NOT content STREQUAL "database bytes")
    fail("queuing the queued file left '${content}'")
  endif()
elseif(SCENARIO STREQUAL "codes")
  set_own_core_path("${WORK}/aide")
  run_tool(1 "^quillet: cannot queue [^\n]*contacts.pdb for Dan: the install aide knows no such user \\(its code 1\\); give a name that `quillet users` lists\n${advice}"
      install Dan "${database}")
  run_tool(1 "cannot queue .*contacts.pdb for Dan: the install aide knows no such user \\(its code 1\\); give a name that `quillet users` lists\n${looked}"
      install Dan "${database}" --verbose)
  # A missing file is refused before the aide is asked, as every command refuses a missing input.
  run_tool(2 "^quillet: [^\n]*missing.pdb: there is no such file; check the name\n$"
      install Bob "${missing}")
  run_tool(1 "cannot withdraw contacts.pdb for Bob: no file of that name is queued for that user \\(its code 3\\)\n${advice}"
      withdraw Bob contacts.pdb)
  run_tool(FAIL "cannot withdraw x.pdb for \\.\\.: the install aide takes only a plain user name and a file with a plain name \\(its code 4\\); check both"
      withdraw .. x.pdb)
  file(MAKE_DIRECTORY "${WORK}/aide/Cy")
  file(WRITE "${WORK}/aide/Cy/Install" "not a folder")
  run_tool(FAIL "cannot queue .*contacts.pdb for Cy: the install aide cannot write the user's queue \\(its code 5\\); check that <user>/Install"
      install Cy "${database}")
  run_tool(FAIL "required" install Bob)
  tool_path(folder "${WORK}/empty")
  run_tool(FAIL "^quillet: .*empty: it is a folder; give the file to queue\n$" install Bob "${folder}")
elseif(SCENARIO STREQUAL "foreign-codes")
  set_own_core_path("${WORK}/aide")
  run_tool(FAIL "cannot queue .*contacts.pdb for Dan: the install aide refused it \\(its code 1\\)\n${looked}.*\\(not quillet's own aide\\)"
      install Dan "${database}" --verbose)
elseif(SCENARIO STREQUAL "no-users")
  set_own_core_path("${WORK}/aide")
  set(reason "the install aide [^\n]*InstAide\\.${dll} knows no handheld users: its users file ${aide_folder}.users\\.txt: it lists no names; write the users' names into it, one a line\n")
  run_tool(FAIL "^quillet: no handheld users listed: ${reason}${looked}.*\nusers: 0\n$" users --verbose)
  run_tool(FAIL "cannot queue .* for Ann: ${reason}${advice}" install Ann "${database}")
  run_tool(FAIL "cannot withdraw x.pdb for Ann: ${reason}${advice}" withdraw Ann x.pdb)
elseif(SCENARIO STREQUAL "no-aide-file" OR SCENARIO STREQUAL "broken-aide")
  if(SCENARIO STREQUAL "broken-aide")
    file(WRITE "${WORK}/empty/InstAide.dll" "not a library")
    shown_path(broken "${WORK}/empty/InstAide.dll")
    set(reason "the install aide ${broken} could not be loaded: [^\n]+; replace it with a working copy of InstAide\\.dll\n")
  else()
    shown_path(empty "${WORK}/empty")
    set(reason "the desktop folder ${empty} holds no InstAide\\.dll; put the install aide there, or set Path under Software.Corvane.Quillet.Core to the folder that holds it\n")
  endif()
  set_own_core_path("${WORK}/empty")
  if(EMULATOR)
    set(box "")
  else()
    set(box "Error 1: Failed to load InstAide.dll\n")
  endif()
  run_tool(FAIL "^${box}quillet: no handheld users listed: ${reason}${looked}.*aide in use: none\n$" users --verbose)
  run_tool(FAIL "^${box}quillet: cannot queue .* for Ann: ${reason}${advice}" install Ann "${database}")
  run_tool(FAIL "cannot withdraw x.pdb for Ann: ${reason}" withdraw Ann x.pdb)
elseif(SCENARIO STREQUAL "no-folder")
  # The tool and its library alone in a folder of their own, no registry value, a PATH without
  # either library.
  file(MAKE_DIRECTORY "${WORK}/tool")
  get_filename_component(tool_name "${TOOL}" NAME)
  file(COPY_FILE "${TOOL}" "${WORK}/tool/${tool_name}")
  file(COPY_FILE "${LIBRARY}" "${WORK}/tool/${LIBRARY_NAME}")
  set(TOOL "${WORK}/tool/${tool_name}")
  file(WRITE "${WORK}/registry.ini" "")
  if(EMULATOR)
    shown_path(folder "${WORK}/tool")
    set(reason "the desktop folder ${folder} holds no InstAide\\.dll")
  else()
    set(ENV{PATH} "/usr/bin:/bin")
    set(reason "no desktop folder is set: there is no Path value under Software.Corvane.Quillet.Core or Software.U\\.S\\. Robotics.Pilot Desktop.Core, no QUILLET\\.DLL on the search path, and no InstAide\\.dll found by the library search; set Path under Software.Corvane.Quillet.Core \\(registry: [^\n]*registry\\.ini\\) to the folder of InstAide\\.dll\n${advice}")
  endif()
  run_tool(FAIL "quillet: no handheld users listed: ${reason}" users)
  run_tool(FAIL "quillet: cannot queue .* for Ann: ${reason}" install Ann "${database}")
elseif(SCENARIO STREQUAL "registry-file")
  set(ENV{QUILLET_REGISTRY} "${WORK}/missing.ini")
  run_tool(0 "^registry: [^\n]*missing\\.ini \\(from QUILLET_REGISTRY\\): it does not exist\n" where)
  set(ENV{QUILLET_REGISTRY} "/dev/zero")
  run_tool(0 "^registry: /dev/zero \\(from QUILLET_REGISTRY\\): it is not a regular file" where)
else()
  message(FATAL_ERROR "unknown scenario ${SCENARIO}")
endif()

clear_own_core_path()
report_failures("scenario ${SCENARIO}")
message(STATUS "scenario ${SCENARIO} passed")
