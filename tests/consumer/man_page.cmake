# Renders the installed man page as `man` shows it in an 80-column terminal and checks it against
# the installed tool, so that the page cannot drift from it:
#   cmake -DPAGE=<prefix>/share/man/man1/quillet.1.gz -DTOOL=<prefix>/bin/quillet -P man_page.cmake
# Any warning from man or groff fails, and so does a line wider than 80 columns. Every command
# `quillet --help` lists has a section of its own that names each option and argument its
# `--help` lists (-h and --help may be named under OPTIONS instead), the options of quillet
# itself are under OPTIONS, each exit status the help gives is under EXIT STATUS, and the page
# bears the tool's version.
include(${CMAKE_CURRENT_LIST_DIR}/../support/scenario_support.cmake)

function(help_text out)
  run("quillet ${ARGN} --help" COMMAND "${TOOL}" ${ARGN} --help OUTPUT text)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The names a help text lists in its block <title> ("Options:", "Positionals:"), one per line
# indented by two blanks, several options of a line joined by commas ("-o,--output OUT").
function(listed_names out text title)
  set(names "")
  if(text MATCHES "(^|\n)${title}:\n((  [^\n]*\n)+)")
    string(REGEX MATCHALL "\n  [^ \n]+" entries "\n${CMAKE_MATCH_2}")
    foreach(entry IN LISTS entries)
      string(STRIP "${entry}" entry)
      string(REPLACE "," ";" entry "${entry}")
      list(APPEND names ${entry})
    endforeach()
  endif()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# The body of the rendered section <heading>: its indented and empty lines up to the next heading.
function(section out heading)
  if(NOT page MATCHES "\n${heading}\n((( [^\n]*)?\n)*)")
    message(FATAL_ERROR "the page has no section ${heading}:\n${page}")
  endif()
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

# Fails unless <name> stands in <text> as a word of its own (not inside a longer option name).
# Names of options and arguments hold no character with a meaning in regular expressions.
function(expect_named where text name)
  if(NOT text MATCHES "(^|[^-A-Za-z0-9_])${name}([^-A-Za-z0-9_]|$)")
    message(FATAL_ERROR "the page does not name ${name} in ${where}:\n${text}")
  endif()
endfunction()

if(NOT EXISTS "${PAGE}")
  message(FATAL_ERROR "${PAGE} is not installed")
endif()
# man in the C locale writes plain ASCII, so that a byte is a column; the page is laid out the
# same in other locales.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=MANOPT --unset=MAN_KEEP_FORMATTING --unset=MANROFFOPT
          LC_ALL=C MANWIDTH=80 man --warnings -l "${PAGE}"
  OUTPUT_VARIABLE page ERROR_VARIABLE warnings RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "man --warnings -l ${PAGE} (exit ${status}) warned:\n${warnings}")
endif()
# Overstruck bold or underlined text (kept formatting) or tabs would make bytes no columns.
string(ASCII 8 backspace)
if(page MATCHES "[${backspace}\t\r]")
  message(FATAL_ERROR "the rendered page holds control characters:\n${page}")
endif()
# CMake's regular expressions have no counted repetition: 81 characters are spelt out.
string(REPEAT "[^\n]" 81 wider)
string(REGEX MATCH "[^\n]*${wider}" long "${page}")
if(long)
  message(FATAL_ERROR "the page has a line wider than 80 columns at MANWIDTH=80:\n${long}")
endif()

foreach(heading NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT FILES EXAMPLES
                "SEE ALSO")
  section(body "${heading}")
endforeach()
section(synopsis SYNOPSIS)
section(options OPTIONS)
section(exit_status "EXIT STATUS")

help_text(top)
listed_names(top_options "${top}" Options)
foreach(option IN LISTS top_options)
  expect_named("OPTIONS" "${options}" "${option}")
endforeach()

# The exit statuses the help's footer gives ("Exit status: 0 done; 1 ...; 2 ..."), each an entry
# of EXIT STATUS.
if(NOT top MATCHES "\nExit status: ([^\n]*)")
  message(FATAL_ERROR "quillet --help gives no exit status:\n${top}")
endif()
string(REPLACE ";" "," footer "${CMAKE_MATCH_1}")
string(REGEX MATCHALL "(^|, )[0-9]+ " codes "${footer}")
if(codes STREQUAL "")
  message(FATAL_ERROR "quillet --help's exit status names no code:\n${top}")
endif()
foreach(code IN LISTS codes)
  string(REGEX REPLACE "[^0-9]" "" code "${code}")
  if(NOT "\n${exit_status}" MATCHES "\n       ${code}  ")
    message(FATAL_ERROR "EXIT STATUS has no entry for ${code}:\n${exit_status}")
  endif()
endforeach()

listed_names(commands "${top}" Subcommands)
if(commands STREQUAL "")
  message(FATAL_ERROR "quillet --help lists no commands:\n${top}")
endif()
foreach(command IN LISTS commands)
  string(TOUPPER "QUILLET ${command}" heading)
  section(body "${heading}")
  expect_named("SYNOPSIS" "${synopsis}" "${command}")
  help_text(text ${command})
  listed_names(command_options "${text}" Options)
  listed_names(arguments "${text}" Positionals)
  if(command_options STREQUAL "")
    message(FATAL_ERROR "quillet ${command} --help lists no options:\n${text}")
  endif()
  foreach(option IN LISTS command_options)
    if(option STREQUAL "-h" OR option STREQUAL "--help")
      expect_named("${heading} or OPTIONS" "${body}\n${options}" "${option}")
    else()
      expect_named("${heading}" "${body}" "${option}")
    endif()
  endforeach()
  foreach(argument IN LISTS arguments)
    expect_named("${heading}" "${body}" "${argument}")
  endforeach()
endforeach()

# The footer's left column: the package and version, as `quillet --version` gives them.
run("quillet --version" COMMAND "${TOOL}" --version OUTPUT version)
if(NOT version MATCHES "^quillet ([^ \n]+)")
  message(FATAL_ERROR "quillet --version gave no version: ${version}")
endif()
if(NOT page MATCHES "\nquillet ${CMAKE_MATCH_1}  +QUILLET\\(1\\)\n*$")
  message(FATAL_ERROR "the page's footer does not give ${version}:\n${page}")
endif()
message(STATUS "${PAGE}: no warnings at 80 columns; every command and option of the help named")
