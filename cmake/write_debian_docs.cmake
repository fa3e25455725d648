# Writes the two files every Debian package of ours carries in /usr/share/doc/<package>/:
#   copyright     the licence in Debian's machine-readable form, taken from LICENSE
#   changelog.gz  CHANGELOG.md as a Debian changelog, compressed with gzip -9n
#   cmake -DLICENSE=<LICENSE> -DCHANGELOG=<CHANGELOG.md> -DVERSION=<x.y.z>
#         -DMAINTAINER=<name <address>> -DGZIP=<gzip> -DOUTPUT_DIR=<folder> -P write_debian_docs.cmake
# The packages' version has no Debian revision, so they are native ones, whose changelog is
# changelog.gz in Debian's format.
cmake_minimum_required(VERSION 3.25)

# copyright: "Copyright (c) <years> <holder>" lines of LICENSE give the Copyright field, the text
# after them the licence. Expat is the name Debian's format gives this MIT licence.
file(READ "${LICENSE}" licence)
string(REGEX MATCHALL "(^|\n)Copyright \\([cC]\\) [^\n]+" notices "${licence}")
if(NOT notices)
  message(FATAL_ERROR "${LICENSE} holds no line 'Copyright (c) <year> <holder>'")
endif()
set(holders "")
foreach(notice IN LISTS notices)
  string(REGEX REPLACE "^\n?Copyright \\([cC]\\) " "" holder "${notice}")
  list(APPEND holders "${holder}")
endforeach()
list(JOIN holders "\n " holders)
string(REGEX REPLACE "^.*\nCopyright \\([cC]\\) [^\n]*\n" "" terms "${licence}")
string(STRIP "${terms}" terms)
if(NOT terms MATCHES "^Permission is hereby granted")
  message(FATAL_ERROR "${LICENSE}: no MIT licence text after the copyright lines")
endif()
# Continuation lines start with a blank; an empty line is written " .".
string(REPLACE "\n" "\n " terms "${terms}")
string(REGEX REPLACE "\n \n" "\n .\n" terms "${terms}")
string(REGEX REPLACE "\n \n" "\n .\n" terms "${terms}")
file(WRITE "${OUTPUT_DIR}/copyright"
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: quillet\n"
  "\n"
  "Files: *\n"
  "Copyright: ${holders}\n"
  "License: Expat\n"
  " ${terms}\n")

# changelog: each "## <version>" section of CHANGELOG.md is an entry; the "## Unreleased" one
# holds what this build has beyond its last release, so it goes to the top of the entry of the
# version built. "### " headings become lines of their own, items and paragraphs starred
# changes, wrapped within 80 columns. The entries are dated with CHANGELOG.md's last change.
# The text goes through CMake lists line by line and word by word: semicolons and square
# brackets, which lists would take for their own, stand in as control characters meanwhile.
file(READ "${CHANGELOG}" markdown)
string(ASCII 1 semicolon)
string(ASCII 2 opening)
string(ASCII 3 closing)
string(REPLACE ";" "${semicolon}" markdown "${markdown}")
string(REPLACE "[" "${opening}" markdown "${markdown}")
string(REPLACE "]" "${closing}" markdown "${markdown}")
string(REPLACE "\n" ";" lines "${markdown}")
set(versions "")
set(section "")
set(paragraph "")
set(width 78)

# Sets var to the Debian form of a date given as year, month and day, at noon UTC
# ("Fri, 25 Dec 2026 12:00:00 +0000"): CMake's own clock, pointed at that day.
function(released_date var year month day)
  math(EXPR y "${year}")
  math(EXPR m "${month}")
  math(EXPR d "${day}")
  # Days from 1970-01-01 to the date (the civil-from-days algorithm, run backwards).
  if(m LESS_EQUAL 2)
    math(EXPR y "${y} - 1")
  endif()
  math(EXPR era "${y} / 400")
  math(EXPR yoe "${y} - ${era} * 400")
  if(m GREATER 2)
    math(EXPR mp "${m} - 3")
  else()
    math(EXPR mp "${m} + 9")
  endif()
  math(EXPR doy "(153 * ${mp} + 2) / 5 + ${d} - 1")
  math(EXPR doe "${yoe} * 365 + ${yoe} / 4 - ${yoe} / 100 + ${doy}")
  math(EXPR days "${era} * 146097 + ${doe} - 719468")
  math(EXPR seconds "${days} * 86400 + 43200")
  set(saved "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} "${seconds}")
  string(TIMESTAMP text "%a, %d %b %Y %H:%M:%S +0000" UTC)
  set(ENV{SOURCE_DATE_EPOCH} "${saved}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

# Appends the paragraph collected so far to the current version's text as one starred change.
# A macro, so it sets CMake's match variables too: callers keep theirs before calling it.
macro(flush_paragraph)
  if(section AND NOT paragraph STREQUAL "")
    string(REGEX REPLACE "[ \t]+" " " paragraph "${paragraph}")
    string(STRIP "${paragraph}" paragraph)
    string(REPLACE " " ";" words "${paragraph}")
    set(wrapped "  *")
    foreach(word IN LISTS words)
      string(LENGTH "${wrapped} ${word}" length)
      if(length GREATER width AND NOT wrapped MATCHES "^ +\\*?$")
        string(APPEND text_${section} "${wrapped}\n")
        set(wrapped "   ")
      endif()
      string(APPEND wrapped " ${word}")
    endforeach()
    string(APPEND text_${section} "${wrapped}\n")
  endif()
  set(paragraph "")
endmacro()

foreach(line IN LISTS lines)
  if(line MATCHES "^## (.*)$")
    set(heading "${CMAKE_MATCH_1}")
    flush_paragraph()
    string(STRIP "${heading}" heading)
    if(heading STREQUAL "Unreleased")
      set(section "${VERSION}")
    elseif(heading MATCHES "^([0-9][0-9A-Za-z.+~]*) \\(([0-9]+)-([0-9]+)-([0-9]+)\\)$")
      set(section "${CMAKE_MATCH_1}")
      # A release's entry carries its own date.
      set(year ${CMAKE_MATCH_2})
      set(month ${CMAKE_MATCH_3})
      set(day ${CMAKE_MATCH_4})
      released_date(date_${section} ${year} ${month} ${day})
    else()
      message(FATAL_ERROR "${CHANGELOG}: '## ${heading}' is neither 'VERSION (YYYY-MM-DD)' nor "
                          "Unreleased")
    endif()
    if(NOT section IN_LIST versions)
      list(APPEND versions "${section}")
      set(text_${section} "")
    endif()
    if(heading STREQUAL "Unreleased")
      string(APPEND text_${section} "  Not in a release yet, but in this build:\n")
    elseif(NOT text_${section} STREQUAL "")
      string(APPEND text_${section} "\n  In the release of ${section}:\n")
    endif()
  elseif(line MATCHES "^### (.*)$")
    set(heading "${CMAKE_MATCH_1}")
    flush_paragraph()
    if(section)
      string(APPEND text_${section} "  ${heading}:\n")
    endif()
  elseif(line MATCHES "^- (.*)$")
    set(item "${CMAKE_MATCH_1}")
    flush_paragraph()
    set(paragraph "${item}")
  elseif(line MATCHES "^[ \t]*$")
    flush_paragraph()
  else()
    string(APPEND paragraph " ${line}")
  endif()
endforeach()
flush_paragraph()
if(NOT VERSION IN_LIST versions)
  message(FATAL_ERROR "${CHANGELOG} has no section for ${VERSION} nor an Unreleased one")
endif()

# What has not been released is dated with CHANGELOG.md's last change.
file(TIMESTAMP "${CHANGELOG}" date "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(changelog "")
foreach(version IN LISTS versions)
  if(NOT DEFINED date_${version})
    set(date_${version} "${date}")
  endif()
  string(APPEND changelog "quillet (${version}) unstable; urgency=medium\n\n"
                          "${text_${version}}\n -- ${MAINTAINER}  ${date_${version}}\n\n")
endforeach()
string(STRIP "${changelog}" changelog)
string(REPLACE "${semicolon}" ";" changelog "${changelog}")
string(REPLACE "${opening}" "[" changelog "${changelog}")
string(REPLACE "${closing}" "]" changelog "${changelog}")
file(WRITE "${OUTPUT_DIR}/changelog" "${changelog}\n")
execute_process(COMMAND "${GZIP}" -9nf "${OUTPUT_DIR}/changelog" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip of ${OUTPUT_DIR}/changelog failed (${status})")
endif()
