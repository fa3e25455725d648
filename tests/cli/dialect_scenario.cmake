# Runs `quillet convert` on sources of every common dialect and checks what it says and writes:
#   cmake -DTOOL=... -DSOURCES=dialect_sources -DSOURCE_DIR=... -DWORK=... [-DEMULATOR=...]
#         -P dialect_scenario.cmake
# Every database written must have the checksum listed with its case, so the native tool and the
# Windows one under Wine write the very same bytes. Then: a source already in the library's form
# gives the same database with and without --raw, and `dump --csv` followed by
# `convert --first-line-labels` gives back the same database, byte for byte.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../support/scenario_support.cmake)

set(failures "")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/out")
tool_path(folder "${WORK}")
run("dialect_sources could not write the sources" COMMAND ${EMULATOR} ${SOURCES} "${folder}")

# convert_case(<source file> <expected exit> <regex for stderr then stdout> <sha256 or ->
#              [args...]): converts WORK/<file> into WORK/out/<file>.pdb with the name "T".
function(convert_case file expect pattern checksum)
  tool_path(source "${WORK}/${file}")
  tool_path(out "${WORK}/out/${file}")
  string(REGEX REPLACE "\\.csv$" ".pdb" written "${WORK}/out/${file}")
  file(REMOVE "${written}")
  run("convert" STATUS status OUTPUT out ERROR err
      COMMAND ${EMULATOR} ${TOOL} convert "${source}" -o "${out}" --name T ${ARGN})
  set(text "${err}${out}")
  if(NOT status EQUAL expect)
    list(APPEND failures "${file} ${ARGN}: exit ${status}, ${expect} expected: ${text}")
  elseif(NOT text MATCHES "${pattern}")
    list(APPEND failures "${file} ${ARGN}: output does not match ${pattern}: ${text}")
  endif()
  if(expect EQUAL 0 AND EXISTS "${written}")
    file(SHA256 "${written}" got)
    if(NOT got STREQUAL checksum)
      list(APPEND failures "${file} ${ARGN}: the database's checksum is ${got}, not ${checksum}")
    endif()
  elseif(EXISTS "${written}")
    list(APPEND failures "${file} ${ARGN}: refused, yet ${written} was written")
  elseif(expect EQUAL 0)
    list(APPEND failures "${file} ${ARGN}: nothing was written")
  endif()
  file(GLOB left "${WORK}/out/*.tmp" "${WORK}/out/~*")
  if(left)
    list(APPEND failures "${file} ${ARGN}: temporary files left: ${left}")
    file(REMOVE ${left})
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# A source in Windows-1252 with a few letters outside ASCII is read in the set assumed, said first.
set(assumed "(quillet: [^\n]*: too little of its text is outside ASCII to tell its character set; read it as Windows-1252, give another with --encoding\n)?")
set(two "^${assumed}wrote [^\n]*: 2 fields, 2 records; read [^\n]*\n$")
set(one "^${assumed}wrote [^\n]*: 2 fields, 1 record; read [^\n]*\n$")
# The same table, Name and City with Ann in Köln and Bob in Zürich, in every dialect.
set(koeln_zuerich 4f3747d4b8653a361822bb32afb6c523cad9aa6c0706dbf2e7010a5bef41f61f)
convert_case(lf-utf8.csv 0 "${two}" ${koeln_zuerich} --first-line-labels)
convert_case(cr.csv 0 "${two}" ${koeln_zuerich} --first-line-labels)
convert_case(bom-utf8.csv 0 "${two}" ${koeln_zuerich} --first-line-labels)
convert_case(library-form.csv 0 "^${assumed}wrote [^\n]*: 3 fields, 3 records; read [^\n]*\n$" 41ee245f4f967471a79632727df04f8dd1c8ef022c9f9277ff69664395538cfe --first-line-labels)
convert_case(semicolon.csv 0 "^${assumed}wrote [^\n]*: 3 fields, 2 records; read [^\n]*\n$" 8cadd33f11fd64b88b20fd567f04460a73d86eaf52753e60dba650d44f4e860c --first-line-labels)
convert_case(tab.csv 0 "${one}" c4ae795856625721b9b7240d317bd2c6c3ba30254d7fa6afa550a43ffa5e01df --first-line-labels)
convert_case(bar.csv 0 "${one}" c4ae795856625721b9b7240d317bd2c6c3ba30254d7fa6afa550a43ffa5e01df --first-line-labels)
convert_case(utf16le.csv 0 "${one}" c4ae795856625721b9b7240d317bd2c6c3ba30254d7fa6afa550a43ffa5e01df --first-line-labels)
convert_case(utf16be.csv 0 "${one}" c4ae795856625721b9b7240d317bd2c6c3ba30254d7fa6afa550a43ffa5e01df --first-line-labels)
convert_case(quoted-crlf.csv 0 "${two}" 8f541a566e06825cb73b28d3543296fd6cbcc7f729e1f8e06836c19a23c5d3b5 --first-line-labels)
convert_case(lf-utf8.csv 0 "^${assumed}wrote [^\n]*: 2 fields, 3 records; read [^\n]*\n$" ad0d6567c28deb08cd8f0a3b110c616edc18e0aceee7cfefb07e781a7a8c75f2)
convert_case(semicolon.csv 0 "^${assumed}wrote [^\n]*: 2 fields, 2 records; read [^\n]*\n$" ab5a255b437bd4166e3221131f289af9ea42fd4a619b455810dc0215d3a7585a --first-line-labels
             --separator "\;" --columns Price,Name)
convert_case(unheld.csv 0 "^${assumed}quillet: [^\n]*unheld.csv: warning: stored 2 characters that Windows-1252 cannot hold as \"\\?\"\nwrote [^\n]*: 2 fields, 1 record; read [^\n]*\n$"
             9f1c5f953a57f49cddb5095ec7e72edb81b5db300aaf930929db3169d69df9be --first-line-labels --substitute)
convert_case(unheld.csv 0 "${one}" 08039ccc7ee1160cf68b94e7e5e7b953ac46661c198d12e18a15ca1eae634d0e --first-line-labels --device-encoding windows-1250)
convert_case(wide.csv 0 "warning: the label row has 25 columns; kept the first 20 and dropped 5 cells with text beyond them\nwrote [^\n]*: 20 fields, 1 record; read [^\n]*\n$"
             68e56c392792c60d067b335aa69214b489aa616b064cf26c7f6841e4edf9a6aa --first-line-labels --drop-extra-columns)
convert_case(wide.csv 0 "^${assumed}wrote [^\n]*: 4 fields, 1 record; read [^\n]*\n$" ee9e0586eaa74c0522ad74e230b6c99904f4bd4b42ec6068b75406c4ee655a7a --first-line-labels
             --columns c25,2-3,c1)
convert_case(extra.csv 0 "warning: rows 2 and 4: dropped 3 cells with text beyond the label row's 2 columns\nwrote [^\n]*: 2 fields, 3 records; read [^\n]*\n$"
             02aa4c4664203a25903c9e75757d1d2cf4b32c21d21c69de20bf400faea980a1 --first-line-labels --drop-extra-cells)
convert_case(long-label.csv 0 "${one}" 78c38327eee414aeb7cf95e38625892c4bb7fa384e6117a14c4cf1feb5e13feb --first-line-labels --label 2=Short)

# Refusals: exit 2, a message naming the rows or columns, nothing written.
convert_case(wide.csv 2 "^quillet: [^\n]*wide.csv: the label row has 25 columns and a database holds at most 20; pick up to 20 with --columns .* or keep the first 20 with --drop-extra-columns\n$"
             - --first-line-labels)
convert_case(wide.csv 2 "row 1 has 25 columns and a database holds at most 20" -)
convert_case(extra.csv 2 "extra.csv: rows 2 and 4 have cells with text beyond the label row's 2 columns; label those columns, pick columns with --columns, or drop the extra cells with --drop-extra-cells\n$"
             - --first-line-labels)
convert_case(long-row.csv 2 "row 2 would make lines longer than the 20,549 characters the library reads" -
             --first-line-labels)
convert_case(long-label.csv 2 "label 2 \\(28 characters\\) longer than the 25 characters a label holds; give a shorter one with --label N=TEXT" -
             --first-line-labels)
convert_case(unheld.csv 2 "unheld.csv: row 2, column 2 holds U\\+0141, which Windows-1252 cannot hold; give the device's character set with --device-encoding, or store such characters as \"\\?\" with --substitute\n$"
             - --first-line-labels)
convert_case(empty.csv 2 "empty.csv: it is empty; give a file with at least one row of data\n$" -)
convert_case(labels-only.csv 2 "it holds no data rows, only the label row" - --first-line-labels)
convert_case(zero-byte.csv 2 "row 2, column 2 holds a NUL character" - --first-line-labels)
convert_case(unclosed.csv 2 "row 2, column 2: the quoted cell that starts here has no closing quote; close it, or give --quote none to read every double quote as text\n$" -
             --first-line-labels)
convert_case(unclosed-long.csv 2 "unclosed-long.csv: row 2: it is longer than the 1,048,576 bytes a row may take; look for a quoted cell whose closing quote is missing, or shorten the row\n$" -
             --first-line-labels)
convert_case(lf-utf8.csv 2 "--encoding klingon: no character set of that name; give one of UTF-8, UTF-16LE" -
             --encoding klingon)
convert_case(bom-utf8.csv 2 "it starts with a UTF-8 byte-order mark, but --encoding says Windows-1252" -
             --encoding cp1252)
convert_case(lf-utf8.csv 2 "--separator ab: give one printable ASCII character other than a double quote" - --separator ab)
convert_case(lf-utf8.csv 2 "--raw passes the source to the library as it is" - --raw --separator "|")
convert_case(lf-utf8.csv 2 "--device-encoding utf-16le: a database cannot be written in UTF-16LE" -
             --device-encoding utf-16le)

# A source already in the library's form gives the same database with and without --raw.
function(same_as_raw path)
  tool_path(source "${path}")
  get_filename_component(stem "${path}" NAME_WE)
  tool_path(plain "${WORK}/raw/${stem}")
  tool_path(raw "${WORK}/raw/${stem}-raw")
  foreach(mode plain raw)
    set(extra "")
    if(mode STREQUAL "raw")
      set(extra --raw)
    endif()
    run("${stem} ${extra}" KEEP_GOING
        COMMAND ${EMULATOR} ${TOOL} convert "${source}" -o "${${mode}}" ${extra} ${ARGN})
  endforeach()
  run("compare" STATUS differ COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/raw/${stem}.pdb"
                                     "${WORK}/raw/${stem}-raw.pdb")
  if(differ)
    list(APPEND failures "${stem} ${ARGN}: the database differs from the one --raw writes")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

file(MAKE_DIRECTORY "${WORK}/raw" "${WORK}/round")
same_as_raw("${WORK}/library-form.csv" --first-line-labels)
same_as_raw("${WORK}/library-form.csv")
same_as_raw("${SOURCE_DIR}/examples/contacts.csv" --first-line-labels --info "Customer contacts")
file(WRITE "${WORK}/list.data.csv" "apples,3,0.50\r\n\r\npears,,1.20\r\n,,\r\n")
same_as_raw("${WORK}/list.data.csv" --label 1=Item --label 3=Price --skip-blank)

# `dump --csv`, then `convert --first-line-labels` of its text, gives back the database
# byte for byte. ARGN (a --device-encoding) goes to all three.
function(same_database_after_round_trip path)
  tool_path(source "${path}")
  get_filename_component(stem "${path}" NAME_WE)
  set(base "${WORK}/round/${stem}")
  tool_path(first "${base}-first")
  run("round trip ${stem}: convert" KEEP_GOING
      COMMAND ${EMULATOR} ${TOOL} convert "${source}" -o "${first}" --name T --first-line-labels
              ${ARGN})
  round_trip("round trip ${stem}" "${first}.pdb" "${base}" OPTIONS ${ARGN} CONVERT --name T)
  run("round trip ${stem}: the databases differ" KEEP_GOING
      COMMAND ${CMAKE_COMMAND} -E compare_files "${base}-first.pdb" "${base}-again.pdb")
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

foreach(file lf-utf8 cr library-form semicolon tab bar bom-utf8 utf16le utf16be quoted-crlf)
  same_database_after_round_trip("${WORK}/${file}.csv")
endforeach()
same_database_after_round_trip("${WORK}/unheld.csv" --device-encoding windows-1250)
same_database_after_round_trip("${SOURCE_DIR}/examples/contacts.csv")

report_failures("dialect scenario")
message(STATUS "dialect scenario passed")
