# Runs the quillet tool on files whose names hold characters outside the Windows code page:
#   cmake -DTOOL=... -DAIDE=... -DWORK=... [-DEMULATOR=wine-run.sh] -P file_names_scenario.cmake
# Natively such names are bytes like any other. Under Wine the tool reaches an existing file
# through its short 8.3 name (Wine keeps one for every long name on its drives), refuses to
# write a file under a name the library cannot write, and names every file as the user gave it.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../support/scenario_support.cmake)

# Wine hands a program the names of the command line in the characters of the locale.
set(ENV{LC_ALL} C.UTF-8)
set(failures "")

# expect_holds(<file> <hex bytes>): the file exists and holds those bytes somewhere.
function(expect_holds path hex)
  if(NOT EXISTS "${path}")
    list(APPEND failures "${path} was not written")
  else()
    file(READ "${path}" content HEX)
    if(NOT content MATCHES "${hex}")
      list(APPEND failures "${path} does not hold the bytes ${hex}")
    endif()
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/大阪")
file(WRITE "${WORK}/東京.csv" "a,b\r\n1,2\r\n")
file(WRITE "${WORK}/大阪/list.csv" "x,y\r\n")
file(WRITE "${WORK}/café.csv" "c\r\n")
tool_path(tokyo "${WORK}/東京.csv")
tool_path(osakaList "${WORK}/大阪/list.csv")
tool_path(cafe "${WORK}/café.csv")
tool_path(osakaDatabase "${WORK}/大阪/list.pdb")
tool_path(tokyoDatabase "${WORK}/東京.pdb")
tool_path(missing "${WORK}/無.csv")
tool_path(out "${WORK}/out.pdb")

# A name inside the code page is the library's own name for the file; the label is stored in
# the handheld's set, where "é" is one byte.
run_tool(0 "^wrote .*café\\.pdb: 1 field, 1 record; read [^\n]*\n$" convert "${cafe}" --label 1=Café)
expect_holds("${WORK}/café.pdb" "436166e900")

# A folder outside the code page holds the output written beside its source.
run_tool(0 "^wrote .*大阪.list\\.pdb: 2 fields, 1 record; read [^\n]*\n$" convert "${osakaList}")
run_tool(0 "\nx        y\n$" dump "${osakaDatabase}")

if(EMULATOR)
  # The source is read through its short name, but the database cannot be written as 東京.pdb.
  run_tool(2 "^quillet: .*東京\\.pdb: the library writes file names only in the Windows code page \\(1252\\), and this file name has characters outside it; name the file with characters of that code page, with -o\n$"
      convert "${tokyo}" --name Tokyo)
  run_tool(0 "^wrote .*out\\.pdb: 2 fields, 2 records; read [^\n]*\n$" convert "${tokyo}" -o "${out}" --name Tokyo)
  file(COPY_FILE "${WORK}/out.pdb" "${WORK}/東京.pdb")
  run_tool(0 "Field01  Field02\n-------  -------\na        b\n1        2\n$" dump "${tokyoDatabase}")
  tool_path(newInOsaka "${WORK}/大阪/東京.pdb")
  run_tool(2 "^quillet: .*大阪.東京\\.pdb: the library writes file names only in the Windows code page \\(1252\\)"
      convert "${cafe}" -o "${newInOsaka}")
  tool_path(noFolder "${WORK}/無/out.pdb")
  run_tool(2 "^quillet: .*無.out\\.pdb: the folder to write it in does not exist; create it first\n$"
      convert "${cafe}" -o "${noFolder}")
else()
  run_tool(0 "^wrote .*東京\\.pdb: 2 fields, 2 records; read [^\n]*\n$" convert "${tokyo}" --name Tokyo)
  run_tool(0 "^Database  Tokyo\n" dump "${tokyoDatabase}")
endif()

# A missing file is named as it was given: under Wine the tool finds no short name for it,
# natively the file is not found; either way a missing input is exit code 2.
if(EMULATOR)
  run_tool(2 "^quillet: .*無\\.csv: no such file; check its name and folder\n$"
      convert "${missing}" -o "${out}" --name Missing)
  run_tool(2 "^quillet: .*無\\.csv: no such file; check its name and folder\n$" dump "${missing}")
else()
  run_tool(2 "^quillet: .*無\\.csv: there is no such file; check the name\n$"
      convert "${missing}" -o "${out}" --name Missing)
  run_tool(2 "^quillet: .*無\\.csv: there is no such file; check the name\n$" dump "${missing}")
endif()

# A name holding control characters is repeated escaped wherever the tool names it: an escape
# sequence, a C1 control. Natively only: Windows takes no control characters below 0x20 in a
# name. (An argument with an open "[" comes last: CMake's lists do not split inside brackets.)
if(NOT EMULATOR)
  string(ASCII 27 esc)
  string(ASCII 194 155 csi)
  file(WRITE "${WORK}/y${esc}[31m.csv" "a,b\r\n")
  run_tool(0 "^wrote [^\n]*/y\\\\x1B\\[31m\\.pdb: 2 fields, 1 record; read [^\n]*\n$" convert "${WORK}/y${esc}[31m.csv")
  run_tool(0 "^Database  y\\\\x1B\\[31m\n" dump "${WORK}/y${esc}[31m.pdb")
  file(WRITE "${WORK}/x${esc}[1m.csv" "a\r\n")
  file(MAKE_DIRECTORY "${WORK}/x${esc}[1m.pdb")
  run_tool(2 "^quillet: [^\n]*/x\\\\x1B\\[1m\\.pdb: it is a folder; name the database file with -o\n$"
      convert "${WORK}/x${esc}[1m.csv")
  run_tool(2 "^quillet: [^\n]*/z\\\\x1B\\[2J\\.csv: there is no such file; check the name\n$"
      convert -o "${out}" "${WORK}/z${esc}[2J.csv")
  run_tool(2 "^quillet: [^\n]*/z\\\\x1B\\[2J\\.pdb: there is no such file; check the name\n$" dump "${WORK}/z${esc}[2J.pdb")
  file(WRITE "${WORK}/c${csi}.csv" "a\r\n")
  run_tool(2 "^quillet: [^\n]*/c\\\\u009B\\.csv: the database name taken from its file name holds U\\+009B, which Windows-1252 cannot hold; give a name with --name\n$"
      convert "${WORK}/c${csi}.csv")
endif()

# Queued through our install aide: under Wine the aide is given the short name, and the file is
# queued under that name.
file(MAKE_DIRECTORY "${WORK}/aide")
file(COPY_FILE "${AIDE}" "${WORK}/aide/InstAide.dll")
file(WRITE "${WORK}/aide/users.txt" "Ann\n")
set(ENV{QUILLET_REGISTRY} "${WORK}/registry.ini")
set_own_core_path("${WORK}/aide")
run_tool(0 "^queued .*東京\\.pdb for Ann\n$" install Ann "${tokyoDatabase}")
file(GLOB queued RELATIVE "${WORK}/aide/Ann/Install" "${WORK}/aide/Ann/Install/*")
if(EMULATOR)
  set(wanted "^[A-Z0-9_]+~[A-Z0-9_~]+\\.PDB$")
else()
  set(wanted "^東京\\.pdb$")
endif()
if(NOT queued MATCHES "${wanted}")
  list(APPEND failures "queued as '${queued}', not as ${wanted}")
endif()
tool_path(missingDatabase "${WORK}/無.pdb")
if(EMULATOR)
  run_tool(2 "^quillet: .*無\\.pdb: no such file; check its name and folder\n$"
      install Ann "${missingDatabase}")
else()
  run_tool(2 "^quillet: .*無\\.pdb: there is no such file; check the name\n$" install Ann "${missingDatabase}")
endif()

# User names outside ASCII go to the library in UTF-8, which gives them to the aide in its 8-bit
# form (under Wine code page 1252, in which the users file is then written) and lists them back
# in UTF-8. A name with a character outside the code page is refused under Wine; natively it is
# bytes like any other, and the aide does not know it.
if(EMULATOR)
  string(ASCII 90 111 235 zoe)
else()
  set(zoe "Zoë")
endif()
file(WRITE "${WORK}/aide/users.txt" "Ann\n${zoe}\n")
tool_path(cafeDatabase "${WORK}/café.pdb")
run_tool(0 "^Ann\nZoë\n$" users)
run_tool(0 "^queued .*café\\.pdb for Zoë\n$" install Zoë "${cafeDatabase}")
run_tool(0 "^withdrew café\\.pdb for Zoë\n$" withdraw Zoë café.pdb)
if(EMULATOR)
  run_tool(2 "^quillet: the user name 東京 has characters outside the Windows code page \\(1252\\), the only ones the install aide takes; give a name that `quillet users` lists\n$"
      install 東京 "${cafeDatabase}")
else()
  run_tool(1 "^quillet: cannot queue .*café\\.pdb for 東京: the install aide knows no such user"
      install 東京 "${cafeDatabase}")
endif()
clear_own_core_path()

report_failures("file names scenario")
