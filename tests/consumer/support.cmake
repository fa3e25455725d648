# Helpers of the install, package and consumer scripts.
cmake_minimum_required(VERSION 3.25)

# The comma-separated text the programs convert, and the lines convert_and_read.c prints for it.
set(PEOPLE_CSV "Name,Phone,City\r\nAnn,555-0101,\"Lyon, France\"\r\nBob,,Oslo\r\n")
set(PEOPLE_READ_BACK
    "People (library version 101)\nName | Phone | City\nAnn | 555-0101 | Lyon, France\nBob |  | Oslo\n")

# run(<what> COMMAND <command>... [WORKING_DIRECTORY <dir>] [OUTPUT <variable>])
# Runs a command; stops the script with its output when it fails. OUTPUT receives its standard
# output with carriage returns removed (Windows programs end their lines with them).
function(run what)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "WORKING_DIRECTORY;OUTPUT" "COMMAND")
  if(NOT arg_WORKING_DIRECTORY)
    set(arg_WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
  endif()
  execute_process(COMMAND ${arg_COMMAND} WORKING_DIRECTORY "${arg_WORKING_DIRECTORY}"
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    list(JOIN arg_COMMAND " " shown)
    message(FATAL_ERROR "${what} failed (${status}):\n${shown}\n${out}${err}")
  endif()
  if(arg_OUTPUT)
    string(REPLACE "\r" "" out "${out}")
    set(${arg_OUTPUT} "${out}" PARENT_SCOPE)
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

# Converts people.csv in <dir> with the tool (a command list: the program, under an emulator
# if need be), then reads the database back as comma-separated text: it must be the source.
function(expect_cli_round_trip dir)
  file(REMOVE_RECURSE "${dir}")
  file(MAKE_DIRECTORY "${dir}")
  file(WRITE "${dir}/people.csv" "${PEOPLE_CSV}")
  run("quillet convert" COMMAND ${ARGN} convert people.csv --first-line-labels
      WORKING_DIRECTORY "${dir}")
  execute_process(COMMAND ${ARGN} dump people.pdb --csv WORKING_DIRECTORY "${dir}"
                  OUTPUT_FILE "${dir}/people-back.csv" RESULT_VARIABLE status)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files people.csv people-back.csv
                  WORKING_DIRECTORY "${dir}" RESULT_VARIABLE differ)
  if(NOT status EQUAL 0 OR NOT differ EQUAL 0)
    message(FATAL_ERROR "quillet dump --csv (status ${status}) did not give back the source: "
                        "compare ${dir}/people.csv and people-back.csv")
  endif()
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
