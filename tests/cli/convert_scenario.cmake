# Runs `quillet convert` as a user runs it and checks what it writes and says:
#   cmake -DTOOL=... -DSOURCE_DIR=... -DWORK=... -DSCENARIO=example|defaults|usage|failures|install
#         [-DAIDE=InstAide.dll] [-DEMULATOR=wine-run.sh] -P convert_scenario.cmake
# The databases written must equal the golden files byte for byte, in the native tree and in the
# Windows tree under Wine alike.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../support/scenario_support.cmake)

set(failures "")
set(golden "${SOURCE_DIR}/tests/cli/golden")

function(expect_same written wanted)
  run("compare" STATUS differ COMMAND ${CMAKE_COMMAND} -E compare_files "${written}" "${wanted}")
  if(differ)
    list(APPEND failures "${written} differs from ${wanted}")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

function(expect_missing path)
  if(EXISTS "${path}")
    list(APPEND failures "${path} was written")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
tool_path(example "${SOURCE_DIR}/examples/contacts.csv")
file(WRITE "${WORK}/password.txt" "secret\r\nnot this line\r\n")
tool_path(password "${WORK}/password.txt")
file(WRITE "${WORK}/list.data.csv" "apples,3,0.50\r\n\r\npears,,1.20\r\n")
tool_path(list "${WORK}/list.data.csv")

if(SCENARIO STREQUAL "example")
  # The bundled example with every kind of setting.
  tool_path(out "${WORK}/contacts.csv")
  # Six letters outside ASCII are too few to tell Windows-1252 from its neighbours: the set
  # assumed is named, with the option that gives another.
  run_tool(0 "^wrote .*contacts\\.pdb: 5 fields, 4 records; read 4 rows as Windows-1252 \\(assumed\\), separator \",\" \\(found\\), CR LF line ends\nquillet: [^\n]*contacts\\.csv: too little of its text is outside ASCII to tell its character set; read it as Windows-1252, give another with --encoding\n$"
      convert "${example}" -o "${out}" --first-line-labels --name Contacts --type 3=T
      --length 1=40 --type-data 5=multi --password-file "${password}"
      --info "Customer contacts" --backup)
  expect_same("${WORK}/contacts.pdb" "${golden}/contacts.pdb")
  expect_missing("${WORK}/contacts.csv")
elseif(SCENARIO STREQUAL "defaults")
  # Name and output from the source's own name, every type "t", every length "80", given labels;
  # SOURCE may follow the repeated options.
  run_tool(0 "^wrote .*list\\.data\\.pdb: 3 fields, 2 records; read [^\n]*\n$"
      convert --label 1=Item --label 3=Price --type 2=I --length 2=5 --skip-blank "${list}")
  expect_same("${WORK}/list.data.pdb" "${golden}/list.data.pdb")
  # Converting again replaces the database with the same bytes.
  run_tool(0 "^wrote .*list\\.data\\.pdb: 3 fields, 2 records; read [^\n]*\n$"
      convert "${list}" --label 1=Item --label 3=Price --type 2=I --length 2=5 --skip-blank)
  expect_same("${WORK}/list.data.pdb" "${golden}/list.data.pdb")
  file(GLOB left RELATIVE "${WORK}" "${WORK}/*")
  list(SORT left)
  if(NOT left STREQUAL "list.data.csv;list.data.pdb;password.txt")
    list(APPEND failures "files left in ${WORK}: ${left}")
  endif()
elseif(SCENARIO STREQUAL "usage")
  # Arguments the command refuses before it converts anything; exit code 2.
  tool_path(out "${WORK}/out.pdb")
  run_tool(2 "--label 21=x: give a field number from 1 to 20" convert "${list}" -o "${out}" --label 21=x)
  run_tool(2 "--label Name: give a field number from 1 to 20, then '=' and the text"
      convert "${list}" -o "${out}" --label Name)
  run_tool(2 "--label 2: the label has 26 characters; at most 25 fit"
      convert "${list}" -o "${out}" --label 2=abcdefghijklmnopqrstuvwxyz)
  run_tool(2 "--type 1=Float: give one of the type letters B, D, F, I, L, T, d or t"
      convert "${list}" -o "${out}" --type 1=Float)
  run_tool(2 "--type 1=b: give one of the type letters" convert "${list}" -o "${out}" --type 1=b)
  run_tool(2 "--length 1=1000: give a length of 1 to 3 digits"
      convert "${list}" -o "${out}" --length 1=1000)
  run_tool(2 "--length 2=8x: give a length of 1 to 3 digits"
      convert "${list}" -o "${out}" --length 2=8x)
  run_tool(2 "--label 1: field 1 is given twice" convert "${list}" -o "${out}" --label 1=a --label 1=b)
  run_tool(2 "--name: the database name has 32 characters; at most 31 fit"
      convert "${list}" -o "${out}" --name abcdefghijklmnopqrstuvwxyz012345)
  tool_path(missing "${WORK}/no-password.txt")
  run_tool(2 "--password-file .*no-password\\.txt: there is no such file"
      convert "${list}" -o "${out}" --password-file "${missing}")
  tool_path(folder "${WORK}")
  run_tool(2 "--password-file .*: it is a folder; give a file whose first line is the password"
      convert "${list}" -o "${out}" --password-file "${folder}")
  if(NOT EMULATOR)
    run_tool(2 "--password-file /dev/zero: it is no regular file" convert "${list}" -o "${out}"
        --password-file /dev/zero)
  endif()
  string(REPEAT "x" 5000 endless)
  file(WRITE "${WORK}/endless.txt" "${endless}")
  tool_path(endless "${WORK}/endless.txt")
  run_tool(2 "--password-file .*endless\\.txt: no line end within its first 4096 bytes"
      convert "${list}" -o "${out}" --password-file "${endless}")
  run_tool(2 "^quillet: .*: it is a folder; give the text file to convert\n$" convert "${folder}" -o "${out}")
  file(WRITE "${WORK}/empty-password.txt" "\r\nsecret\r\n")
  tool_path(empty "${WORK}/empty-password.txt")
  run_tool(2 "its first line is empty; put the password on the first line"
      convert "${list}" -o "${out}" --password-file "${empty}")
  tool_path(samename "${WORK}/same.pdb")
  file(WRITE "${WORK}/same.pdb" "a,b\r\n")
  run_tool(2 "the database would replace the source file .*same\\.pdb; name another output file with -o"
      convert "${samename}")
  # Called here, not through run(): an empty argument is lost in run()'s command list.
  execute_process(COMMAND ${EMULATOR} ${TOOL} convert "${list}" -o "${out}" --install ""
                  RESULT_VARIABLE status ERROR_VARIABLE err)
  if(NOT status EQUAL 2 OR NOT err MATCHES "--install: the user name is empty")
    list(APPEND failures "convert --install \"\": exit ${status}: ${err}")
  endif()
  # Values repeated in a refusal come out with their control characters escaped, CLI11's own
  # refusals too.
  string(ASCII 27 escape)
  run_tool(2 "^quillet: [^\n]*list\\.data\\.csv: --columns: Q\\\\x1B\\[2J is no column number, range or label of the first row \\(labels count with --first-line-labels\\)\n$"
      convert "${list}" -o "${out}" --columns "Q${escape}[2J")
  run_tool(2 "^quillet: --separator \\\\x1B: give one printable ASCII character"
      convert "${list}" -o "${out}" --separator "${escape}")
  run_tool(2 "^quillet: --encoding x\\\\x1B\\[2J: no character set of that name"
      convert "${list}" -o "${out}" --encoding "x${escape}[2J")
  run_tool(2 "^quillet: --label 1\\\\x1B\\[2J: give a field number from 1 to 20"
      convert "${list}" -o "${out}" --label "1${escape}[2J")
  run_tool(2 "^quillet: The following argument was not expected: \\\\x1B\\[2J; run `quillet convert --help` to see its options\n$"
      convert "${list}" -o "${out}" "${escape}[2J")
  run_tool(2 "^quillet: SOURCE is required; run `quillet convert --help` to see its options\n$" convert)
  run_tool(2 "^quillet: frobnicate: no such command; run `quillet --help` to see them\n$" frobnicate)
  run_tool(2 "The following argument was not expected: --no-such-option" convert "${list}" --no-such-option)
  run_tool(0 "^quillet [0-9]+\\.[0-9]+\\.[0-9]+ \\(library version 101\\)\n$" --version)
  expect_missing("${WORK}/out.pdb")
elseif(SCENARIO STREQUAL "failures")
  # The library's own results, each in words with exit code 1.
  tool_path(out "${WORK}/out.pdb")
  tool_path(nosource "${WORK}/missing.csv")
  run_tool(2 "^quillet: .*missing\\.csv: there is no such file; check the name\n$"
      convert "${nosource}" -o "${out}")
  run_tool(2 "^quillet: .*missing\\.csv: there is no such file; check the name\n$"
      convert "${nosource}" -o "${out}" --raw)
  file(WRITE "${WORK}/.csv" "a\r\n")
  tool_path(nameless "${WORK}/.csv")
  run_tool(2 "\\.csv: its file name gives no database name; give one with --name"
      convert "${nameless}" -o "${out}")
  file(WRITE "${WORK}/wide.csv"
       "a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t,u\r\n1\r\n")
  tool_path(wide "${WORK}/wide.csv")
  run_tool(2 "the label row has 21 columns and a database holds at most 20"
      convert "${wide}" -o "${out}" --first-line-labels)
  run_tool(2 "the label line has more than 20 fields, the most a database holds"
      convert "${wide}" -o "${out}" --first-line-labels --raw)
  expect_missing("${WORK}/out.pdb")
  # -o naming a folder writes the database inside it under the source's name; a name whose
  # database would be a folder is refused.
  file(MAKE_DIRECTORY "${WORK}/into")
  tool_path(into "${WORK}/into")
  run_tool(0 "^wrote [^\n]*list\\.data\\.pdb: 3 fields, 3 records; read [^\n]*\n$" convert "${list}" -o "${into}")
  if(NOT EXISTS "${WORK}/into/list.data.pdb")
    list(APPEND failures "convert -o <folder> wrote no list.data.pdb inside it")
  endif()
  file(MAKE_DIRECTORY "${WORK}/taken.pdb")
  tool_path(taken "${WORK}/taken.csv")
  run_tool(2 "taken\\.pdb: it is a folder; name the database file with -o" convert "${list}" -o "${taken}")
  tool_path(nofolder "${WORK}/no-such-folder/out.pdb")
  run_tool(2 "^quillet: [^\n]*out\\.pdb: there is no folder [^\n]*no-such-folder; create it first, or name another output with -o\n$"
      convert "${list}" -o "${nofolder}")
  # An older database of the name stays when the conversion fails.
  file(WRITE "${WORK}/out.pdb" "older")
  run_tool(2 "more than 20 fields" convert "${wide}" -o "${out}" --first-line-labels --raw)
  file(READ "${WORK}/out.pdb" older)
  if(NOT older STREQUAL "older")
    list(APPEND failures "the older out.pdb was changed to: ${older}")
  endif()
elseif(SCENARIO STREQUAL "install")
  # Queued through a copy of our install aide that the registry points at.
  file(MAKE_DIRECTORY "${WORK}/aide" "${WORK}/empty")
  file(COPY_FILE "${AIDE}" "${WORK}/aide/InstAide.dll")
  file(WRITE "${WORK}/aide/users.txt" "Ann\nBob\n")
  set(ENV{QUILLET_REGISTRY} "${WORK}/registry.ini")
  tool_path(out "${WORK}/list.pdb")
  set_own_core_path("${WORK}/aide")
  run_tool(0 "^wrote .*list\\.pdb: 3 fields, 2 records; read [^\n]*\nqueued .*list\\.pdb for Bob\n$"
      convert "${list}" -o "${out}" --label 1=Item --label 3=Price --type 2=I --length 2=5
      --skip-blank --name list.data --install Bob)
  expect_same("${WORK}/aide/Bob/Install/list.pdb" "${golden}/list.data.pdb")
  run_tool(1 "wrote .*list\\.pdb, but cannot queue it for Dan: the install aide knows no such user \\(its code 1\\)[^\n]*\nquillet: run `quillet where` to see where it looked for the install aide\n$"
      convert "${list}" -o "${out}" --install Dan)
  set_own_core_path("${WORK}/empty")
  run_tool(1 "wrote .*list\\.pdb, but cannot queue it for Bob: the desktop folder .*empty holds no InstAide\\.dll"
      convert "${list}" -o "${out}" --install Bob)
  if(NOT EXISTS "${WORK}/list.pdb")
    list(APPEND failures "the database was not written")
  endif()
  clear_own_core_path()
else()
  message(FATAL_ERROR "unknown scenario ${SCENARIO}")
endif()

report_failures("scenario ${SCENARIO}")
message(STATUS "scenario ${SCENARIO} passed")
