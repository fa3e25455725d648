# Runs `quillet convert` on rows whose line in the library's form has 20,547 to 20,551 characters
# and checks that it refuses exactly the rows the library would split or cut, and stores the others
# whole:
#   cmake -DTOOL=... -DROWS=long_rows -DWORK=... [-DEMULATOR=wine-run.sh] -P long_rows_scenario.cmake
# The library reads at most 20,549 characters of a line at once, its carriage return and line
# feed included when they fit, and takes a carriage return and line feed right after a line that
# fills its buffer for that line's end. Every source is tried with CR LF line ends (handed to the
# library as it is, where it can be) and with LF ones (written out in the library's form); the
# CR LF sources of plain and quoted cells go through --raw too, which shows where the library
# itself splits a line.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../support/scenario_support.cmake)

# <characters of the row's line> <its one cell: plain, quoted (holding a comma), or break (ending
# in a line break)> <what convert does: whole, or refuses it as long or cut>
set(cases
    "20547 plain whole" "20548 plain whole" "20549 plain whole" "20550 plain long"
    "20551 plain long"
    "20547 quoted whole" "20548 quoted whole" "20549 quoted whole" "20550 quoted long"
    "20551 quoted long"
    "20547 break whole" "20548 break whole" "20549 break cut" "20550 break long"
    "20551 break long")
set(long_refusal "row 2 would make lines longer than the 20,549 characters the library reads")
string(CONCAT cut_refusal "row 2 would make a line of 20,549 characters ending in a line break, "
       "which the library would take for the line's end and drop")
set(remedy "; shorten their cells, or pick fewer columns with --columns")

set(failures "")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# Exit 0 when the database at path holds the case's cell as its one record, whole.
function(holds_whole result path length kind)
  tool_path(database "${path}")
  run("long_rows record" STATUS status ERROR err
      COMMAND ${EMULATOR} ${ROWS} record "${database}" ${length} ${kind})
  set(${result} ${status} PARENT_SCOPE)
  set(record_error "${err}" PARENT_SCOPE)
endfunction()

foreach(case IN LISTS cases)
  string(REPLACE " " ";" case "${case}")
  list(GET case 0 length)
  list(GET case 1 kind)
  list(GET case 2 outcome)
  foreach(end crlf lf)
    set(name "${length}-${kind}-${end}")
    tool_path(source "${WORK}/${name}.csv")
    run("long_rows could not write ${name}.csv"
        COMMAND ${EMULATOR} ${ROWS} source "${source}" ${length} ${kind} ${end})
    run("convert" STATUS status OUTPUT out ERROR err
        COMMAND ${EMULATOR} ${TOOL} convert "${source}" --name T --first-line-labels)
    set(text "${err}${out}")
    set(written "${WORK}/${name}.pdb")
    if(outcome STREQUAL "whole")
      if(NOT status EQUAL 0 OR NOT text MATCHES "^wrote [^\n]*${name}\\.pdb: 1 field, 1 record; read [^\n]*\n$")
        list(APPEND failures "${name}: exit ${status}, 0 expected: ${text}")
      else()
        holds_whole(whole "${written}" ${length} ${kind})
        if(NOT whole EQUAL 0)
          list(APPEND failures "${name}: the record is not the row's cell: ${record_error}")
        endif()
      endif()
    else()
      set(pattern "^quillet: [^\n]*${name}\\.csv: ${${outcome}_refusal}${remedy}\n$")
      if(NOT status EQUAL 2 OR NOT text MATCHES "${pattern}")
        list(APPEND failures "${name}: exit ${status}, 2 and ${pattern} expected: ${text}")
      endif()
      if(EXISTS "${written}")
        list(APPEND failures "${name}: refused, yet ${name}.pdb was written")
      endif()
    endif()

    # The library's own reading of the same line: whole exactly where convert keeps it.
    if(end STREQUAL "crlf" AND NOT kind STREQUAL "break")
      tool_path(raw "${WORK}/${name}-raw")
      run("convert --raw" STATUS status ERROR err
          COMMAND ${EMULATOR} ${TOOL} convert "${source}" -o "${raw}" --name T --first-line-labels
                  --raw)
      if(NOT status EQUAL 0)
        list(APPEND failures "${name} --raw: exit ${status}: ${err}")
      else()
        holds_whole(whole "${WORK}/${name}-raw.pdb" ${length} ${kind})
        if(outcome STREQUAL "whole" AND NOT whole EQUAL 0)
          list(APPEND failures "${name} --raw: the library cut the row: ${record_error}")
        elseif(NOT outcome STREQUAL "whole" AND whole EQUAL 0)
          list(APPEND failures "${name} --raw: the library keeps the row whole, yet convert refuses it")
        endif()
      endif()
    endif()
  endforeach()
endforeach()

report_failures("long rows scenario")
message(STATUS "long rows scenario passed")
