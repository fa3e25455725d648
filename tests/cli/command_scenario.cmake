# Runs the tool without work to do (its version, its help, no command at all, a misspelt one) and
# checks its exit code and each of its two outputs:
#   cmake -DTOOL=... -DCASE=version|help|no-command|unknown-command [-DEMULATOR=wine-run.sh]
#         -P command_scenario.cmake
cmake_minimum_required(VERSION 3.25)

set(want_err "^$")
set(commands "")
if(CASE STREQUAL "version")
  set(args version)
  set(want_exit 0)
  set(want_out "^quillet ${PACKAGE_VERSION} \\(library version 101\\)\n$")
elseif(CASE STREQUAL "help")
  set(args --help)
  set(want_exit 0)
  string(CONCAT want_out
         "^quillet: converts [^\n]*\n[^\n]*\nUsage: quillet \\[OPTIONS\\] SUBCOMMAND\n.*\n"
         "Exit status: 0 done; 1 the library or the system failed; 2 the arguments or the "
         "input were refused\\.\n$")
  # Every command, each on a line of its own with what it does.
  set(commands version where users install withdraw dump convert)
elseif(CASE STREQUAL "no-command")
  set(args "")
  set(want_exit 2)
  set(want_out "^$")
  # The commands, each with what it does, and where to read more.
  set(want_err "^usage: quillet COMMAND \\[OPTIONS\\]\ncommands:\n.*\nquillet: give a command; run `quillet COMMAND --help` to see its options\n$")
  set(commands_in_err version where users install withdraw dump convert)
elseif(CASE STREQUAL "unknown-command")
  # A misspelt command is named, its control characters escaped for the terminal.
  string(ASCII 27 escape)
  set(args "conv${escape}[2J")
  set(want_exit 2)
  set(want_out "^$")
  set(want_err "^quillet: conv\\\\x1B\\[2J: no such command; run `quillet --help` to see them\n$")
else()
  message(FATAL_ERROR "no such case: ${CASE}")
endif()

execute_process(COMMAND ${EMULATOR} ${TOOL} ${args}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REPLACE "\r\n" "\n" out "${out}")
string(REPLACE "\r\n" "\n" err "${err}")
set(failures "")
if(NOT status EQUAL want_exit)
  list(APPEND failures "exit ${status}, ${want_exit} expected")
endif()
if(NOT out MATCHES "${want_out}")
  list(APPEND failures "standard output does not match ${want_out}")
endif()
foreach(command IN LISTS commands)
  if(NOT out MATCHES "\n  ${command} +[A-Z][^\n]+\n")
    list(APPEND failures "the help shows no line for the command ${command}")
  endif()
endforeach()
foreach(command IN LISTS commands_in_err)
  if(NOT err MATCHES "\n  ${command} +[A-Z][^\n]+\n")
    list(APPEND failures "the summary shows no line for the command ${command}")
  endif()
endforeach()
if(NOT err MATCHES "${want_err}")
  list(APPEND failures "standard error does not match ${want_err}")
endif()
if(failures)
  list(JOIN failures "\n" report)
  message(FATAL_ERROR "quillet ${args}:\n${report}\nstandard output:\n${out}\nstandard error:\n${err}")
endif()
