# Runs `quillet dump` on the sample databases of dump_samples and checks its output exactly:
#   cmake -DTOOL=... -DSAMPLES=... -DEXAMPLE=contacts.csv -DWORK=... [-DEMULATOR=wine-run.sh]
#         -P dump_scenario.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../support/scenario_support.cmake)

set(failures "")

# dump(<expected exit> <stdout regex or EXACT:file> <stderr regex> args...): under Wine the
# table's line ends come out as carriage return and line feed; they are compared as line feeds.
function(dump expect want_out want_err)
  run("dump" STATUS status OUTPUT out ERROR err CRLF COMMAND ${EMULATOR} ${TOOL} dump ${ARGN})
  if(NOT status EQUAL expect)
    list(APPEND failures "dump ${ARGN}: exit ${status}, ${expect} expected: ${out}${err}")
  elseif(want_out MATCHES "^EXACT:(.*)$")
    file(READ "${CMAKE_MATCH_1}" wanted)
    if(NOT out STREQUAL wanted)
      list(APPEND failures "dump ${ARGN}: output\n${out}\ninstead of\n${wanted}")
    endif()
  elseif(NOT out MATCHES "${want_out}")
    list(APPEND failures "dump ${ARGN}: output does not match ${want_out}:\n${out}")
  endif()
  if(NOT err MATCHES "${want_err}")
    list(APPEND failures "dump ${ARGN}: errors do not match ${want_err}:\n${err}")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# dump_csv(<expected exit> <file with the exact bytes, or empty> <stderr regex> database)
function(dump_csv expect want_file want_err database)
  set(got "${WORK}/got.csv")
  file(REMOVE "${got}")
  tool_path(path "${WORK}/${database}")
  run("dump --csv" STATUS status OUTPUT_FILE "${got}" ERROR err CRLF
      COMMAND ${EMULATOR} ${TOOL} dump "${path}" --csv)
  if(NOT status EQUAL expect)
    list(APPEND failures "dump ${database} --csv: exit ${status}, ${expect} expected: ${err}")
  endif()
  if(want_file)
    run("compare" STATUS differ COMMAND ${CMAKE_COMMAND} -E compare_files "${got}" "${want_file}")
    if(differ)
      file(READ "${got}" text HEX)
      list(APPEND failures "dump ${database} --csv: bytes differ from ${want_file}: ${text}")
    endif()
  endif()
  if(NOT err MATCHES "${want_err}")
    list(APPEND failures "dump ${database} --csv: errors do not match ${want_err}:\n${err}")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
tool_path(folder "${WORK}")
run("dump_samples write" COMMAND ${EMULATOR} ${SAMPLES} write "${folder}")
foreach(name sample nofields unfaithful longline damaged foreign cut missing)
  tool_path(${name} "${WORK}/${name}.pdb")
endforeach()

dump(0 "EXACT:${WORK}/sample.table" "^$" "${sample}")
dump_csv(0 "${WORK}/sample.csv" "^$" sample.pdb)

dump(0 "^Database  Empty\nInfo      \\(none\\)\nPassword  no\nBackup    no\n\n2 records, no fields\n$" "^$"
     "${nofields}")
dump_csv(2 "" "has no fields: its 2 records cannot be written" nofields.pdb)

dump(1 "" "damaged.pdb: record 2 is damaged; reading stopped there" "${damaged}")
dump_csv(1 "" "record 2 is damaged" damaged.pdb)
dump(1 "^$" "^quillet: .*foreign.pdb: cannot read it: it is not a quillet database" "${foreign}")
dump(1 "^$" "^quillet: [^\n]*cut.pdb: cannot read it: its record list is cut short\n$" "${cut}")
dump(2 "^$" "^quillet: .*missing.pdb: there is no such file; check the name\n$" "${missing}")
dump(2 "^$" "^quillet: .*: it is a folder; give a database file\n$" "${folder}")

string(CONCAT unfaithful_errors
       "label 1 has 30 characters, more than the 25 a conversion takes for a label\n"
       ".*label 2 is empty; a conversion names it Field02\n"
       ".*record 1 cannot be written faithfully: field 2 holds a carriage return, which a conversion stores as a line feed\n"
       ".*record 3 cannot be written faithfully: it holds more fields than the database has labels\n$")
dump_csv(2 "" "${unfaithful_errors}" unfaithful.pdb)
dump(0 "1      KKKKKKKKKKKKKKKKKKKKKKKKKKKKKK\n2\n\n4 records\n" "1 record holds more fields than the database has labels" "${unfaithful}")
dump_csv(2 "" "^quillet: .*longline.pdb: record 1 cannot be written faithfully: its line has 40979 characters, more than the 20549 of a line the conversion reads\n$" longline.pdb)

# The round trip: `dump --csv`, then `convert --first-line-labels` of that text, gives back the
# same labels and records, for the samples and for a database that `convert` itself wrote.
function(same_records_after_round_trip database)
  tool_path(path "${WORK}/${database}.pdb")
  tool_path(again "${WORK}/${database}-again.pdb")
  round_trip("round trip ${database}" "${path}" "${WORK}/${database}")
  run("round trip ${database}: the records differ" KEEP_GOING
      COMMAND ${EMULATOR} ${SAMPLES} same-records "${path}" "${again}")
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

tool_path(example_source "${EXAMPLE}")
tool_path(example "${WORK}/example.pdb")
run("convert ${EXAMPLE}" KEEP_GOING
    COMMAND ${EMULATOR} ${TOOL} convert "${example_source}" -o "${example}" --first-line-labels
            --info "Customer contacts" --backup)
string(CONCAT example_table
       "^Database  contacts\nInfo      Customer contacts\nPassword  no\nBackup    yes\n\n"
       "Field  Label    Type  Length\n1      Name     t     80\n.*\n5      Notes    t     80\n\n"
       "4 records\nName          Company         Phone .*\n"
       "Berger, Anna  Nordlicht Café  \\+49 40 555 0101 .* Prefers \"Anni\", calls after 5\n")
dump(0 "${example_table}" "^$" "${example}")
# A cell of 5,000 characters, longer than any slot of the legacy reader, comes back whole.
string(REPEAT "w" 5000 long_cell)
file(WRITE "${WORK}/longcell.csv" "Word,Note\r\n${long_cell},short\r\n")
tool_path(long_source "${WORK}/longcell.csv")
tool_path(long "${WORK}/longcell.pdb")
run("convert longcell.csv" KEEP_GOING
    COMMAND ${EMULATOR} ${TOOL} convert "${long_source}" -o "${long}" --first-line-labels)
file(WRITE "${WORK}/longcell-wanted.csv" "Word,Note\r\n${long_cell},short\r\n")
dump_csv(0 "${WORK}/longcell-wanted.csv" "^$" longcell.pdb)
dump(0 "\n${long_cell}  short\n$" "^$" "${long}")

foreach(database sample roundtrip example longcell)
  same_records_after_round_trip(${database})
endforeach()

# Bytes a CMake text cannot spell: Windows-1252's ö and ü, UTF-8's byte-order mark.
string(ASCII 246 oe)
string(ASCII 252 ue)
string(ASCII 239 187 191 bom)

# Texts in the terminal's set (UTF-8 here: no locale says otherwise, and under Wine the output is
# a pipe), columns aligned by how many columns a character takes, not by its bytes.
file(WRITE "${WORK}/cities.csv" "City,Name\r\nKöln,Ann\r\nZürich,\"two\nlines\"\r\nOslo,\"B, Bob\"\r\n")
tool_path(cities_source "${WORK}/cities.csv")
tool_path(cities "${WORK}/cities.pdb")
run("convert cities.csv" KEEP_GOING
    COMMAND ${EMULATOR} ${TOOL} convert "${cities_source}" -o "${cities}" --first-line-labels)
string(CONCAT cities_table
       "\n3 records\nCity    Name\n------  ----------\nKöln    Ann\n"
       "Zürich  two\\\\nlines\nOslo    B, Bob\n$")
dump(0 "${cities_table}" "^$" "${cities}")
dump(0 "\nK${oe}ln    Ann\n" "^$" "${cities}" --raw)

# dump_bytes(<expected exit> <expected bytes in hex, a regex on them starting with ^, or empty>
#            <stderr regex> args...)
function(dump_bytes expect want_hex want_err)
  set(got "${WORK}/got.bin")
  file(REMOVE "${got}")
  run("dump" STATUS status OUTPUT_FILE "${got}" ERROR err CRLF
      COMMAND ${EMULATOR} ${TOOL} dump ${ARGN})
  file(READ "${got}" hex HEX)
  if(NOT status EQUAL expect)
    list(APPEND failures "dump ${ARGN}: exit ${status}, ${expect} expected: ${err}")
  elseif(want_hex MATCHES "^\\^" AND NOT hex MATCHES "${want_hex}")
    list(APPEND failures "dump ${ARGN}: bytes ${hex} do not match ${want_hex}")
  elseif(want_hex AND NOT want_hex MATCHES "^\\^" AND NOT hex STREQUAL want_hex)
    list(APPEND failures "dump ${ARGN}: bytes ${hex}, not ${want_hex}")
  elseif(NOT err MATCHES "${want_err}")
    list(APPEND failures "dump ${ARGN}: errors do not match ${want_err}:\n${err}")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

function(hex_of out text)
  file(WRITE "${WORK}/hex.txt" "${text}")
  file(READ "${WORK}/hex.txt" hex HEX)
  set(${out} "${hex}" PARENT_SCOPE)
endfunction()
set(cities_rows "Köln,Ann\r\nZürich,\"two\nlines\"\r\nOslo,\"B, Bob\"\r\n")
hex_of(utf8_crlf "City,Name\r\n${cities_rows}")
dump_bytes(0 "${utf8_crlf}" "^$" "${cities}" --csv)
hex_of(utf8_bom "${bom}City,Name\r\n${cities_rows}")
dump_bytes(0 "${utf8_bom}" "^$" "${cities}" --csv --bom)
hex_of(utf8_lf "City,Name\nKöln,Ann\nZürich,\"two\nlines\"\nOslo,\"B, Bob\"\n")
dump_bytes(0 "${utf8_lf}" "^$" "${cities}" --csv --line-end lf)
set(latin1_rows "K${oe}ln,Ann\r\nZ${ue}rich,\"two\nlines\"\r\nOslo,\"B, Bob\"\r\n")
hex_of(cp1252 "City,Name\r\n${latin1_rows}")
dump_bytes(0 "${cp1252}" "^$" "${cities}" --csv --encoding windows-1252)
dump_bytes(0 "${cp1252}" "^$" "${cities}" --csv --raw)
dump_bytes(0 "^fffe43006900740079002c004e0061006d0065000d000a004b00f6006c006e002c0041006e006e000d000a005a00fc00"
           "^$" "${cities}" --csv --encoding utf-16le --bom)
dump_bytes(2 "" "--bom: only UTF-8 and UTF-16 text has a byte-order mark" "${cities}" --csv --bom
           --encoding windows-1252)
dump_bytes(2 "" "--line-end: .*not in" "${cities}" --csv --line-end cr)

# Control characters in a database's texts are escaped in the table, and exact in --csv: an escape
# sequence in a cell, and the C1 controls U+009B and U+0085 that ISO-8859-1 gives for its bytes
# 0x9B and 0x85.
string(ASCII 27 esc)
string(ASCII 194 155 csi)
string(ASCII 194 133 nel)
set(controls_text "Label${csi}[2J,B\r\nx${esc}[31m,y${nel}z\r\n")
file(WRITE "${WORK}/controls.csv" "${controls_text}")
tool_path(controls_source "${WORK}/controls.csv")
tool_path(controls "${WORK}/controls.pdb")
run("convert controls.csv" KEEP_GOING
    COMMAND ${EMULATOR} ${TOOL} convert "${controls_source}" -o "${controls}" --first-line-labels
            --device-encoding latin1)
string(CONCAT controls_table
       "\n1      Label\\\\u009B\\[2J  t     80\n.*\n1 record\nLabel\\\\u009B\\[2J  B\n-+  -+\n"
       "x\\\\x1B\\[31m +y\\\\u0085z\n$")
dump(0 "${controls_table}" "^$" "${controls}" --device-encoding latin1)
hex_of(controls_csv "${controls_text}")
dump_bytes(0 "${controls_csv}" "^$" "${controls}" --csv --device-encoding latin1)
# A refusal repeats the character set's name escaped, CLI11's too.
dump_bytes(2 "" "^quillet: --device-encoding x\\\\x1B\\[2J: no character set of that name"
           "${cities}" --device-encoding "x${esc}[2J")
dump_bytes(2 "" "^quillet: --line-end: \\\\x1B\\[2J not in[^\n]*; run `quillet dump --help` to see its options\n$" "${cities}" --csv --line-end "${esc}[2J")
if(TRUE)
  # A full disk is a failure: exit 1, and the reason on standard error.
  foreach(form --csv --raw)
    run("dump ${form} > /dev/full" EXPECT 1 MATCHES "quillet: standard output: a write failed"
        KEEP_GOING OUTPUT_FILE /dev/full COMMAND ${EMULATOR} ${TOOL} dump "${cities}" ${form})
  endforeach()
endif()

# Shown as they are: message() would reflow the tool's aligned output.
report_failures("quillet dump")
message(STATUS "quillet dump scenarios passed")
