# Runs `quillet convert` on what people's files hold and checks what it decides and says:
#   cmake -DTOOL=... -DSOURCES=language_sources -DWORK=... [-DEMULATOR=...]
#         -P reading_scenario.cmake
# The character set of lists in their language's code page, the report line, the set assumed
# for a tiny file, --check, --split, --quote none, a first line sep=X, --no-clobber and the
# spellings of a tab.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../support/scenario_support.cmake)

set(failures "")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
tool_path(folder "${WORK}")
run("language_sources could not write the sources" COMMAND ${EMULATOR} ${SOURCES} "${folder}")

function(expect_missing path)
  if(EXISTS "${path}")
    list(APPEND failures "${path} was written")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

set(assumed_1252 "quillet: [^\n]*: too little of its text is outside ASCII to tell its character set; read it as Windows-1252, give another with --encoding\n")

# Lists of 300 rows, each in its language's Windows code page, are read in that set. The device
# is UTF-8, which holds every text and is no hint, so the detector alone decides; each first row
# comes back as it was written.
set(languages
    "polish|Windows-1250|Łukasz Żółkiewski,Łódź,Zadzwoni w przyszłym tygodniu"
    "czech|Windows-1250|Jiří Dvořák,Praha,Zavolá příští týden"
    "ukrainian|Windows-1251|Олександр Шевченко,Київ,Зателефонує наступного тижня"
    "russian|Windows-1251|Александр Иванов,Москва,Позвонит на следующей неделе"
    "bulgarian|Windows-1251|Георги Димитров,София,Ще се обади следващата седмица"
    "german|Windows-1252|Jürgen Müller,München,Ruft nächste Woche zurück"
    "french|Windows-1252|François Lefèvre,Besançon,Rappellera la semaine prochaine"
    "swedish|Windows-1252|Åsa Öberg,Göteborg,Ringer tillbaka nästa vecka"
    "western|Windows-1252|Jürgen Müller,München,Ruft nächste Woche zurück,0")
foreach(language IN LISTS languages)
  string(REPLACE "|" ";" parts "${language}")
  list(GET parts 0 file)
  list(GET parts 1 set)
  list(GET parts 2 first)
  tool_path(source "${WORK}/${file}.csv")
  run_tool(0 "^would write [^\n]*${file}\\.pdb: [34] fields, 300 records; read 300 rows as ${set} \\(found\\), separator \",\" \\(found\\), CR LF line ends\nlabels: Name,Town,Note(,Number)?\nrow 1: ${first}\n"
      convert "${source}" --check --first-line-labels --device-encoding UTF-8)
  expect_missing("${WORK}/${file}.pdb")
endforeach()
# In its own set as the device's, the Polish list is stored as it is and reads back right.
tool_path(polish "${WORK}/polish.csv")
tool_path(polish_db "${WORK}/polish.pdb")
run_tool(0 "^wrote [^\n]*polish\\.pdb: 3 fields, 300 records; read 300 rows as Windows-1250 \\(found\\)"
    convert "${polish}" --first-line-labels --device-encoding windows-1250)
run_tool(0 "\nŁukasz Żółkiewski +Łódź +Zadzwoni w przyszłym tygodniu\n"
    dump "${polish_db}" --device-encoding windows-1250)

# Too little outside ASCII to tell: the set assumed is said on standard error, the device's set
# when it is given (a hint), else Windows-1252.
string(ASCII 163 L_stroke)
string(ASCII 243 o_acute)
string(ASCII 159 z_acute)
file(WRITE "${WORK}/tiny.csv" "${L_stroke}ukasz,${o_acute}d${z_acute}\r\n")
tool_path(tiny "${WORK}/tiny.csv")
tool_path(tiny_db "${WORK}/tiny.pdb")
run_tool(0 "^wrote [^\n]*tiny\\.pdb: 2 fields, 1 record; read 1 row as Windows-1252 \\(assumed\\), separator \",\" \\(found\\), CR LF line ends\n${assumed_1252}$"
    convert "${tiny}")
run_tool(0 "^wrote [^\n]*tiny\\.pdb: 2 fields, 1 record; read 1 row as Windows-1250 \\(assumed\\), separator \",\" \\(found\\), CR LF line ends\nquillet: [^\n]*tiny\\.csv: too little of its text is outside ASCII to tell its character set; read it as Windows-1250, give another with --encoding\n$"
    convert "${tiny}" --device-encoding windows-1250)
run_tool(0 "\nŁukasz +ódź\n$" dump "${tiny_db}" --device-encoding windows-1250)
# Given, the set is not assumed and nothing is said.
run_tool(0 "^wrote [^\n]*: 2 fields, 1 record; read 1 row as Windows-1250 \\(given\\), separator \",\" \\(found\\), CR LF line ends\n$"
    convert "${tiny}" --encoding windows-1250 --device-encoding windows-1250)

# The report line names the set and how it was decided, the separator and the line ends.
string(ASCII 239 187 191 bom)
string(ASCII 195 169 e_acute)
function(report_case name bytes wanted)
  file(WRITE "${WORK}/${name}.csv" "${bytes}")
  tool_path(source "${WORK}/${name}.csv")
  run_tool(0 "^wrote [^\n]*${name}\\.pdb: 2 fields, [0-9]+ records?; read ${wanted}\n$"
      convert "${source}" --first-line-labels)
  set(failures "${failures}" PARENT_SCOPE)
endfunction()
report_case(plain-lf "a,b\n1,2\n"
            "1 row as Windows-1252 \\(found\\), separator \",\" \\(found\\), LF line ends")
report_case(marked "${bom}a;b\r\n1;2\r\n"
            "1 row as UTF-8 \\(byte-order mark\\), separator \";\" \\(found\\), CR LF line ends")
report_case(mixed "a|b\r\n1|2\n3|4\r"
            "2 rows as Windows-1252 \\(found\\), separator \"\\|\" \\(found\\), mixed line ends")
report_case(utf8-cr "a,b\r${e_acute},d\r"
            "1 row as UTF-8 \\(found\\), separator \",\" \\(found\\), CR line ends")

# --check: the same line, the first rows as they would be stored (five, through --columns and
# --label), and nothing written, an older database kept.
file(WRITE "${WORK}/rows.csv" "Name,Town,Note\r\nAnn,Köln,a\r\nBob,Zürich,b\r\nCy,Basel,c\r\nDi,Bern,d\r\nEd,Genf,e\r\nFay,Chur,f\r\n")
tool_path(rows "${WORK}/rows.csv")
file(WRITE "${WORK}/rows.pdb" "older")
run_tool(0 "^would write [^\n]*rows\\.pdb: 2 fields, 6 records; read 6 rows as UTF-8 \\(found\\), separator \",\" \\(found\\), CR LF line ends\nlabels: Place,Name\nrow 1: Köln,Ann\nrow 2: Zürich,Bob\nrow 3: Basel,Cy\nrow 4: Bern,Di\nrow 5: Genf,Ed\n$"
    convert "${rows}" --check --first-line-labels --columns Town,Name --label 1=Place)
file(READ "${WORK}/rows.pdb" older)
if(NOT older STREQUAL "older")
  list(APPEND failures "--check changed rows.pdb to: ${older}")
endif()
# What a conversion refuses, --check refuses alike.
run_tool(2 "rows\\.csv: --columns: Nope is no column" convert "${rows}" --check --first-line-labels --columns Nope)

# --no-clobber keeps an existing database, exit 2; without it the database is replaced.
tool_path(rows_db "${WORK}/rows.pdb")
run_tool(2 "^quillet: [^\n]*rows\\.pdb: it exists already and --no-clobber keeps it; name another output with -o, or leave out --no-clobber to replace it\n$"
    convert "${rows}" --first-line-labels --no-clobber)
file(READ "${WORK}/rows.pdb" older)
if(NOT older STREQUAL "older")
  list(APPEND failures "--no-clobber changed rows.pdb to: ${older}")
endif()
run_tool(0 "^wrote [^\n]*rows\\.pdb: 3 fields, 6 records" convert "${rows}" --first-line-labels)

# A bare double quote in a tab-separated cell: refused as an unclosed quote, with the way out;
# read as text with --quote none.
file(WRITE "${WORK}/floppy.tsv" "Item\tCount\r\n\"5\" floppy\t3\r\n8\" floppy\t\"2\r\n")
tool_path(floppy "${WORK}/floppy.tsv")
run_tool(2 "floppy\\.tsv: row 2, column 1: text follows the closing quote of a quoted cell"
    convert "${floppy}" --check --first-line-labels)
run_tool(0 "^would write [^\n]*: 2 fields, 2 records; read 2 rows as Windows-1252 \\(found\\), separator tab \\(found\\), CR LF line ends\nlabels: Item,Count\nrow 1: \"\"\"5\"\" floppy\",3\nrow 2: 8\" floppy,\"\"\"2\"\n$"
    convert "${floppy}" --check --first-line-labels --quote none)
run_tool(2 "--quote: single not in" convert "${floppy}" --quote single)

# A spreadsheet's first line sep=X names the separator and is dropped; --separator still wins.
file(WRITE "${WORK}/sep.csv" "sep=;\r\nName;Town\r\nAnn;Köln, Rhein\r\n")
tool_path(sep "${WORK}/sep.csv")
run_tool(0 "^would write [^\n]*: 2 fields, 1 record; read 1 row as UTF-8 \\(found\\), separator \";\" \\(found\\), CR LF line ends\nlabels: Name,Town\nrow 1: Ann,\"Köln, Rhein\"\n$"
    convert "${sep}" --check --first-line-labels)
file(WRITE "${WORK}/sep-bar.csv" "sep=|\nName|Town\nAnn|Bern\n")
tool_path(sep_bar "${WORK}/sep-bar.csv")
run_tool(0 "separator \"\\|\" \\(found\\), LF line ends\nlabels: Name,Town\nrow 1: Ann,Bern\n$"
    convert "${sep_bar}" --check --first-line-labels)
run_tool(0 "separator \",\" \\(given\\)[^\n]*\nrow 1: Name;Town\nrow 2: Ann;Köln, Rhein\n$"
    convert "${sep}" --check --separator ,)

# A tab, however it is spelt.
file(WRITE "${WORK}/tabs.txt" "a\tb\r\n1\t2\r\n")
tool_path(tabs "${WORK}/tabs.txt")
foreach(spelling tab TAB "\\t")
  run_tool(0 "separator tab \\(given\\)" convert "${tabs}" --check --separator "${spelling}")
endforeach()

# --split: more records than a database holds go into numbered databases, each with the labels
# and its name numbered; without it the refusal names --split. With --no-clobber every part is
# checked before any is written.
string(REPEAT "word,1\r\n" 65535 body)
file(WRITE "${WORK}/many.csv" "Word,Count\r\n${body}")
tool_path(many "${WORK}/many.csv")
run_tool(2 "^quillet: [^\n]*many\\.csv: it gives 65,535 records and a database holds at most 65,531; write them into several databases with --split\n$"
    convert "${many}" --first-line-labels)
expect_missing("${WORK}/many.pdb")
run_tool(0 "^wrote [^\n]*many-1\\.pdb to [^\n]*many-2\\.pdb \\(2 databases\\): 2 fields, 65535 records; read 65535 rows as Windows-1252 \\(found\\)"
    convert "${many}" --first-line-labels --split --name "A name of thirty-one characters")
tool_path(part2 "${WORK}/many-2.pdb")
run_tool(0 "^Database  A name of thirty-one characte-2\n.*\n1      Word +t +80\n2      Count +t +80\n\n4 records\n"
    dump "${part2}")
tool_path(part1 "${WORK}/many-1.pdb")
run_tool(0 "\n65531 records\n" dump "${part1}")
file(REMOVE "${WORK}/many-2.pdb")
run_tool(2 "many-1\\.pdb: it exists already and --no-clobber keeps it"
    convert "${many}" --first-line-labels --split --no-clobber)
expect_missing("${WORK}/many-2.pdb")
run_tool(0 "^would write [^\n]*many-1\\.pdb to [^\n]*many-2\\.pdb \\(2 databases\\): 2 fields, 65535 records"
    convert "${many}" --first-line-labels --split --check)
expect_missing("${WORK}/many-2.pdb")
run_tool(2 "--install queues one database, and --split may write several"
    convert "${many}" --split --install Ann)

report_failures("reading scenario")
message(STATUS "reading scenario passed")
