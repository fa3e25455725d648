# Writes the man page of the quillet tool: help2man turns `quillet --help` into the page, and the
# help of every subcommand listed there follows in a COMMANDS section, as the tool prints it.
#   cmake -DTOOL=<quillet> -DHELP2MAN=<help2man> -DVERSION=<x.y.z> -DOUTPUT=<quillet.1>
#         -P write_man_page.cmake
cmake_minimum_required(VERSION 3.25)

function(help_text out)
  execute_process(COMMAND "${TOOL}" ${ARGN} --help
                  OUTPUT_VARIABLE text ERROR_VARIABLE error RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "quillet ${ARGN} --help failed (${status}): ${error}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Help text as a roff block kept as printed: backslashes and minus signs escaped, and no line
# taken for a request.
function(roff_block out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} ".nf\n${text}.fi\n" PARENT_SCOPE)
endfunction()

help_text(top)
# Subcommand names start the lines indented by two blanks under "Subcommands:"; wrapped
# descriptions are indented further.
if(NOT top MATCHES "\nSubcommands:\n(  [^\n]*\n)+")
  message(FATAL_ERROR "quillet --help lists no subcommands:\n${top}")
endif()
string(REGEX MATCHALL "\n  [a-z][-a-z]*" names "${CMAKE_MATCH_0}")

set(include_text "[COMMANDS]\n")
foreach(entry IN LISTS names)
  string(STRIP "${entry}" name)
  help_text(text ${name})
  roff_block(block "${text}")
  string(APPEND include_text ".SS \"quillet ${name}\"\n${block}")
endforeach()

get_filename_component(folder "${OUTPUT}" DIRECTORY)
set(include_file "${folder}/quillet-commands.h2m")
file(WRITE "${include_file}" "${include_text}")
execute_process(
  COMMAND "${HELP2MAN}" --no-info --version-string=${VERSION} --include=${include_file}
          "--name=converts comma-separated text into handheld database files and back"
          --output=${OUTPUT} "${TOOL}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed (${status})")
endif()
