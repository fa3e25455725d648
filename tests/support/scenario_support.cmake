# What the CMake scenario scripts share, those of the tool (tests/cli) and those of the installed
# trees and packages (tests/consumer): running a program and checking what it did, paths as a
# program under Wine reaches them, the library's registry key, and the files they compare.
# EMULATOR is set when the programs run under Wine.
cmake_minimum_required(VERSION 3.25)

# run(<what> [EXPECT <exit>|FAIL] [MATCHES <regex>] [KEEP_GOING] [STATUS <variable>] [CRLF]
#     [WORKING_DIRECTORY <dir>] [OUTPUT <variable>] [ERROR <variable>] [OUTPUT_FILE <file>]
#     COMMAND <command>...)
# Runs a command and checks its exit code (0 unless EXPECT gives another; FAIL: any but 0) and,
# with MATCHES, its standard output and error together. What went wrong stops the script with
# the command's output, or with KEEP_GOING is added to the caller's failures. STATUS receives the
# exit code instead, and then nothing is checked: the caller judges. OUTPUT and ERROR receive the
# standard output and error, OUTPUT_FILE takes the standard output instead; the texts have their
# carriage returns removed (Windows programs end their lines with them), or with CRLF only those
# before a line feed.
function(run what)
  cmake_parse_arguments(
    PARSE_ARGV 1 arg "KEEP_GOING;CRLF"
    "EXPECT;MATCHES;WORKING_DIRECTORY;OUTPUT;ERROR;OUTPUT_FILE;STATUS" "COMMAND")
  if(NOT DEFINED arg_EXPECT)
    set(arg_EXPECT 0)
  endif()
  if(NOT arg_WORKING_DIRECTORY)
    set(arg_WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
  endif()
  set(output OUTPUT_VARIABLE out)
  if(arg_OUTPUT_FILE)
    set(output OUTPUT_FILE "${arg_OUTPUT_FILE}")
  endif()
  execute_process(COMMAND ${arg_COMMAND} WORKING_DIRECTORY "${arg_WORKING_DIRECTORY}" ${output}
                  ERROR_VARIABLE err RESULT_VARIABLE status)
  if(arg_CRLF)
    string(REPLACE "\r\n" "\n" out "${out}")
    string(REPLACE "\r\n" "\n" err "${err}")
  else()
    string(REPLACE "\r" "" out "${out}")
    string(REPLACE "\r" "" err "${err}")
  endif()
  if(arg_OUTPUT)
    set(${arg_OUTPUT} "${out}" PARENT_SCOPE)
  endif()
  if(arg_ERROR)
    set(${arg_ERROR} "${err}" PARENT_SCOPE)
  endif()
  if(arg_STATUS)
    set(${arg_STATUS} "${status}" PARENT_SCOPE)
    return()
  endif()

  set(problem "")
  if(arg_EXPECT STREQUAL "FAIL")
    if(status EQUAL 0)
      set(problem "succeeded, failure expected")
    endif()
  elseif(NOT status EQUAL arg_EXPECT)
    set(problem "exit ${status}, ${arg_EXPECT} expected")
  elseif(DEFINED arg_MATCHES AND NOT "${out}${err}" MATCHES "${arg_MATCHES}")
    set(problem "output does not match ${arg_MATCHES}")
  endif()
  if(problem STREQUAL "")
    return()
  endif()
  if(arg_KEEP_GOING)
    list(APPEND failures "${what}: ${problem}: ${out}${err}")
    set(failures "${failures}" PARENT_SCOPE)
  else()
    list(JOIN arg_COMMAND " " shown)
    message(FATAL_ERROR "${what}: ${problem}:\n${shown}\n${out}${err}")
  endif()
endfunction()

# run_tool(<expected exit, or FAIL for any but 0> <regex for stdout and stderr together> args...):
# runs the tool (TOOL, under EMULATOR when it is set) with args and adds what went wrong to the
# caller's failures.
function(run_tool expect pattern)
  run("quillet ${ARGN}" EXPECT ${expect} MATCHES "${pattern}" KEEP_GOING
      COMMAND ${EMULATOR} ${TOOL} ${ARGN})
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# tool_path(<var> <path>): a path as the program under test sees it. The scripts run under Wine
# when they are given an EMULATOR.
if(EMULATOR)
  set(QUILLET_UNDER_WINE ON)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/tool_path.cmake)

# Points the library's own registry key at folder: under Wine in the prefix's registry, natively
# in the file ${WORK}/registry.ini (the scenario sets QUILLET_REGISTRY to it).
function(set_own_core_path folder)
  tool_path(value "${folder}")
  if(EMULATOR)
    run("reg add" COMMAND ${EMULATOR} reg add "HKCU\\Software\\Corvane\\Quillet\\Core"
                          /v Path /d "${value}" /f)
  else()
    file(WRITE "${WORK}/registry.ini" "[Software\\Corvane\\Quillet\\Core]\nPath=${value}\n")
  endif()
endfunction()

function(clear_own_core_path)
  if(EMULATOR)
    execute_process(COMMAND ${EMULATOR} reg delete "HKCU\\Software\\Corvane\\Quillet\\Core"
                            /v Path /f
                    OUTPUT_QUIET ERROR_QUIET)
  endif()
endfunction()

function(expect_equal what actual expected)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "${what}:\n--- expected\n${expected}--- got\n${actual}---")
  endif()
endfunction()

# Paths relative to <root> that must exist there.
function(expect_files root)
  foreach(path IN LISTS ARGN)
    if(NOT EXISTS "${root}/${path}")
      message(FATAL_ERROR "${root}: ${path} is missing")
    endif()
  endforeach()
endfunction()

# ELF files relative to <root> that must be stripped: no symbol table, no debug information.
function(expect_stripped root)
  foreach(path IN LISTS ARGN)
    run("readelf" COMMAND readelf -S --wide "${root}/${path}" OUTPUT sections)
    if(sections MATCHES "\\.(symtab|debug_[a-z]+)")
      message(FATAL_ERROR "${root}/${path} is not stripped: it holds ${CMAKE_MATCH_0}")
    endif()
  endforeach()
endfunction()

# The comma-separated text the programs convert, and the lines convert_and_read.c prints for it.
set(PEOPLE_CSV "Name,Phone,City\r\nAnn,555-0101,\"Lyon, France\"\r\nBob,,Oslo\r\n")
set(PEOPLE_READ_BACK
    "People (library version 101)\nName | Phone | City\nAnn | 555-0101 | Lyon, France\nBob |  | Oslo\n")

# Converts people.csv in <dir> with the tool (a command list: the program, under an emulator
# if need be), then reads the database back as comma-separated text: it must be the source.
function(expect_cli_round_trip dir)
  file(REMOVE_RECURSE "${dir}")
  file(MAKE_DIRECTORY "${dir}")
  file(WRITE "${dir}/people.csv" "${PEOPLE_CSV}")
  run("quillet convert" COMMAND ${ARGN} convert people.csv --first-line-labels
      WORKING_DIRECTORY "${dir}")
  run("quillet dump --csv" OUTPUT_FILE "${dir}/people-back.csv" WORKING_DIRECTORY "${dir}"
      COMMAND ${ARGN} dump people.pdb --csv)
  run("quillet dump --csv: compare ${dir}/people.csv and people-back.csv" WORKING_DIRECTORY "${dir}"
      COMMAND ${CMAKE_COMMAND} -E compare_files people.csv people-back.csv)
endfunction()

# round_trip(<what> <database> <stem> [OPTIONS <option>...] [CONVERT <option>...]): the tool's
# `dump --csv` of <database> (as the tool reaches it) into <stem>.csv, then its
# `convert --first-line-labels` of that text into <stem>-again.pdb; OPTIONS go to both, CONVERT
# to the conversion alone. What went wrong is added to the caller's failures; the caller compares
# the two databases as its case needs.
function(round_trip what database stem)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "" "OPTIONS;CONVERT")
  tool_path(text "${stem}.csv")
  tool_path(again "${stem}-again")
  run("${what}: dump --csv" KEEP_GOING OUTPUT_FILE "${stem}.csv"
      COMMAND ${EMULATOR} ${TOOL} dump "${database}" --csv ${arg_OPTIONS})
  run("${what}: convert" KEEP_GOING
      COMMAND ${EMULATOR} ${TOOL} convert "${text}" -o "${again}" --first-line-labels
              ${arg_CONVERT} ${arg_OPTIONS})
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# Stops a scenario that gathered failures, writing them to ${WORK}/failures.txt and showing them.
function(report_failures what)
  if(failures)
    list(JOIN failures "\n\n" report)
    file(WRITE "${WORK}/failures.txt" "${report}\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -E cat "${WORK}/failures.txt")
    message(FATAL_ERROR "${what}: the failures above")
  endif()
endfunction()
