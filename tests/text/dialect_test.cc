// Sources of every common dialect through the steps of `quillet convert` before the library:
// character set, separator, rows, refusals, and the exact text the library is given.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/character_set.h"
#include "platform/file.h"
#include "tests/support/scratch_dir.h"
#include "tests/text/form_text.h"
#include "text/dialect_reader.h"
#include "text/library_form.h"
#include "text/source_text.h"

namespace {

using quillet::text::LabelSource;
namespace platform = quillet::platform;

// The options of one run, with the defaults of a plain conversion. Null or 0 in encoding,
// separator, columns and override1 means the option was not given, so a test names only what its
// cases change.
struct Settings {
  LabelSource labels = LabelSource::firstLine;
  // Read together with labels: the tests set it only beside LabelSource::given, where no label row
  // in the source could supply the width.
  std::size_t givenFieldCount = 0;
  const char* encoding = nullptr;  // --encoding, none when null
  const char* device = "Windows-1252";
  // NUL can serve as the "not given" value because run() tests it as a truth value and then asks
  // detectSeparator instead.
  char separator = 0;             // --separator, found when 0
  const char* columns = nullptr;  // --columns
  bool dropExtraColumns = false;
  bool dropExtraCells = false;
  bool substitute = false;
  bool skipBlank = false;
  const char* override1 = nullptr;  // --label 1=...
};

// What one run gave. Refusals decide how the rest may be read: when there are any, form stays
// empty, and when reading the source already failed, direct and both counts are still at their
// defaults too.
struct Outcome {
  std::vector<std::string> refusals;
  std::vector<std::string> warnings;
  std::string form;  // the text the library is given
  bool direct = false;
  std::size_t fields = 0;
  std::size_t records = 0;
};

// Takes the source through reading, separator, plan and form in that order, since each step needs
// the result of the one before. A failure at either reading or planning ends up in refusals, so a
// test need not know which step refused.
Outcome run(const std::string& bytes, const Settings& s) {
  Outcome outcome;
  // The result is dereferenced below without a check, so Settings::device must name a set that
  // findCharacterSet knows.
  const platform::CharacterSet* device = platform::findCharacterSet(s.device);
  // Null leaves the choice to readSourceText, which goes by the bytes: a byte-order mark decides,
  // else valid UTF-8 is taken as UTF-8 and other bytes as Windows-1252. The case with \xC3( shows
  // this, and the same bytes are refused once UTF-8 is given.
  const platform::CharacterSet* given =
      s.encoding ? platform::findCharacterSet(s.encoding) : nullptr;
  auto read = quillet::text::readSourceText(bytes, given, *device);
  // The variant holds either a message or the text. The message becomes the only refusal, and
  // nothing is planned, because there is no text to plan from.
  if (auto* problem = std::get_if<std::string>(&read)) {
    outcome.refusals.push_back(*problem);
    return outcome;
  }
  const auto& text = std::get<quillet::text::SourceText>(read);
  quillet::text::SourceForm source;
  source.text = text.text;
  // Detection runs on the text that was read, not on the raw bytes, so a UTF-16 source is searched
  // for its separator as characters.
  source.separator = s.separator ? s.separator : quillet::text::detectSeparator(text.text);
  source.textSet = text.textSet;
  source.device = device;
  // These two tell the plan whether the text is still the source's own bytes. Both bear on direct:
  // a source that is otherwise in the library's form but starts with a byte-order mark must be
  // copied without it.
  source.unconverted = text.unconverted;
  source.hadByteOrderMark = text.hadByteOrderMark;
  quillet::text::FormSettings form;
  form.labels = s.labels;
  form.givenFieldCount = s.givenFieldCount;
  // The overrides are keyed from zero while --label counts from one, so key 0 replaces label 1.
  if (s.override1) form.labelOverrides[0] = s.override1;
  if (s.columns) form.columns = s.columns;
  form.dropExtraColumns = s.dropExtraColumns;
  form.dropExtraCells = s.dropExtraCells;
  form.substitute = s.substitute;
  form.skipBlank = s.skipBlank;
  // The plan belongs to this source and these settings. formText below is given the same two
  // again, so neither may change in between.
  const quillet::text::FormPlan plan = quillet::text::planForm(source, form);
  // Copied before the early return, so that a refused run still shows its warnings and counts
  // beside the refusals.
  outcome.refusals = plan.refusals;
  outcome.warnings = plan.warnings;
  outcome.direct = plan.direct;
  outcome.fields = plan.width;
  outcome.records = plan.records;
  // A refused plan has no form to build. The tests therefore check refusals before they look at
  // form.
  if (!plan.refusals.empty()) return outcome;
  // Built even when the plan is direct, although SourcesBecomeTheLibrarysForm then compares the
  // source itself and leaves this text aside.
  outcome.form = quillet::test::formText(source, form, plan);
  return outcome;
}

// Joins times copies of text, and gives an empty string for 0. The limit tests use it for tens of
// thousands of rows, or of doubled quotes, that could not be written out.
std::string repeated(const std::string& text, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

// One source that must convert without a refusal. For a direct case, form has to equal source,
// because the source is what gets compared.
struct Accepted {
  const char* name;
  std::string source;
  Settings settings;
  std::string form;     // exactly what the library is given
  bool direct;          // the source itself, no copy
  // Null is a check of its own: the run must then give no warning at all. Otherwise there must be
  // exactly one, containing this part.
  const char* warning;  // part of the one warning, or null for none
};

// Checks both the text and the way to it: a source already in the library's form must be passed on
// as it is, and a copy must be made where anything has to change.
TEST(DialectTest, SourcesBecomeTheLibrarysForm) {
  Settings plain;
  Settings none;
  // plain and none are the two bases, with and without a label row. The other settings are copies
  // of one of them plus the option their cases are about, so plain must stay unchanged before it
  // is copied.
  none.labels = LabelSource::none;
  Settings semicolon = plain;
  semicolon.separator = ';';
  Settings utf16 = plain;
  utf16.encoding = "UTF-16LE";
  Settings latin2 = plain;
  // The same Polish letters are used with this device and with Windows-1252: Windows-1250 holds
  // them all, while Windows-1252 lacks two and needs --substitute.
  latin2.device = "Windows-1250";
  Settings substitute = plain;
  substitute.substitute = true;
  Settings dropCells = plain;
  dropCells.dropExtraCells = true;
  Settings dropColumns = plain;
  dropColumns.dropExtraColumns = true;
  Settings dropColumnsUnlabelled = none;
  dropColumnsUnlabelled.dropExtraColumns = true;
  Settings byLabel = plain;
  // A label and a number in one list. The list also sets the order: from Name,Phone,City it gives
  // City, then column 1, Name, and Phone is left out.
  byLabel.columns = "City,1";
  Settings byNumber = none;
  // Without labels only numbers can pick. Column 3 comes first, then the range 1-2, so a,b,c,d
  // becomes c,a,b and column 4 is dropped.
  byNumber.columns = "3,1-2";
  Settings relabelled = plain;
  relabelled.override1 = "Who";
  Settings given = none;
  given.labels = LabelSource::given;
  // Two fields although no row of labels says so: the case's second row, "3", has one cell and is
  // still accepted.
  given.givenFieldCount = 2;
  Settings skip = plain;
  skip.skipBlank = true;
  Settings utf8Device = plain;
  utf8Device.device = "UTF-8";

  // Two columns more than the 20 a database holds, so that --drop-extra-columns has something to
  // drop in both the label row and the data row.
  const std::string wideLabels =
      "c1,c2,c3,c4,c5,c6,c7,c8,c9,c10,c11,c12,c13,c14,c15,c16,c17,c18,"
      "c19,c20,c21,c22\r\n";
  const std::string wideRow = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22\r\n";
  // Cuts before the comma of column 21, which also takes off the line end, so CR LF is put back.
  // The search text occurs only there, which keeps columns 1 to 20 whole.
  const std::string first20Labels = wideLabels.substr(0, wideLabels.find(",c21")) + "\r\n";
  const std::string first20Row = wideRow.substr(0, wideRow.find(",21")) + "\r\n";

  // Quotes in a copy follow the comma, not the source: "x;y" loses its quotes once semicolons no
  // longer separate, while 4,5 gains them. A row of two empty cells is written as \"\" because an
  // empty line would be a blank row. The length cases count the characters before the line end:
  // 20,547 plus CR LF makes 20,549, but 20,549 plus CR LF fits too. Quoted, the same 20,549 take
  // 20,551 in the source, so only a copy without the quotes fits.
  const Accepted cases[] = {
      {"CR LF, commas, Windows-1252: the source itself", "Name,City\r\nAnn,K\xF6ln\r\n", plain,
       "Name,City\r\nAnn,K\xF6ln\r\n", true, nullptr},
      {"no line end at the end", "a,b\r\n1,2", plain, "a,b\r\n1,2", true, nullptr},
      {"quoted cells, doubled quotes, a quoted LF: the library reads them alike",
       "a,b\r\n\"x,y\",\"say \"\"hi\"\"\"\r\n\"two\nlines\",z\r\n", plain,
       "a,b\r\n\"x,y\",\"say \"\"hi\"\"\"\r\n\"two\nlines\",z\r\n", true, nullptr},
      {"blank rows in between and at the end", "a,b\r\n1,2\r\n,\r\n3,4\r\n\r\n,,\r\n", plain,
       "a,b\r\n1,2\r\n,\r\n3,4\r\n\r\n,,\r\n", true, nullptr},
      {"LF line ends, UTF-8", "Name,City\nAnn,K\xC3\xB6ln\nBob,Z\xC3\xBCrich\n", plain,
       "Name,City\r\nAnn,K\xF6ln\r\nBob,Z\xFCrich\r\n", false, nullptr},
      {"CR line ends", "a,b\r1,2\r", plain, "a,b\r\n1,2\r\n", false, nullptr},
      {"mixed line ends", "a,b\n1,2\r\n3,4\r5,6", plain, "a,b\r\n1,2\r\n3,4\r\n5,6\r\n", false,
       nullptr},
      {"quoted CR LF and CR become LF", "a,b\r\n\"one\r\ntwo\",\"x\ry\"\r\n", plain,
       "a,b\r\none\ntwo,x\ny\r\n", false, nullptr},
      {"semicolons, found", "a;b;c\r\n1;\"x;y\";3\r\n4,5;6;7\r\n", plain,
       "a,b,c\r\n1,x;y,3\r\n\"4,5\",6,7\r\n", false, nullptr},
      {"tabs, found", "a\tb\r\n1\t2\r\n", plain, "a,b\r\n1,2\r\n", false, nullptr},
      {"vertical bars, found", "a|b|c\n1|2|3\n", plain, "a,b,c\r\n1,2,3\r\n", false, nullptr},
      {"a comma inside quotes does not count for the separator",
       "a;b\r\n\"1,2,3\";4\r\n\"5,6,7\";8\r\n", plain, "a,b\r\n\"1,2,3\",4\r\n\"5,6,7\",8\r\n",
       false, nullptr},
      {"semicolons, given", "a;b\r\n1;2\r\n", semicolon, "a,b\r\n1,2\r\n", false, nullptr},
      {"UTF-8 byte-order mark", "\xEF\xBB\xBFName,City\r\nAnn,Rome\r\n", plain,
       "Name,City\r\nAnn,Rome\r\n", false, nullptr},
      {"UTF-16 LE byte-order mark",
       std::string("\xFF\xFEN\0,\0C\0\r\0\n\0x\0,\0\xE9\0\r\0\n\0", 20), plain, "N,C\r\nx,\xE9\r\n",
       false, nullptr},
      {"UTF-16 BE byte-order mark", std::string("\xFE\xFF\0N\0,\0C\0\n\0x\0,\x20\xAC\0\n", 18),
       plain, "N,C\r\nx,\x80\r\n", false, nullptr},
      {"UTF-16 LE given, no mark",
       std::string("a\0,\0b\0\n\0"
                   "1\0,\0"
                   "2\0",
                   14),
       utf16, "a,b\r\n1,2\r\n", false, nullptr},
      {"invalid UTF-8 is Windows-1252", "a,b\r\n\xC3(,\xE9\r\n", plain, "a,b\r\n\xC3(,\xE9\r\n",
       true, nullptr},
      {"another device set", "Name,City\nAnn,\xC5\x81\xC3\xB3\x64\xC5\xBA\n", latin2,
       "Name,City\r\nAnn,\xA3\xF3\x64\x9F\r\n", false, nullptr},
      {"a UTF-8 device keeps UTF-8 as it is", "a,b\r\nx,\xE2\x82\xAC\r\n", utf8Device,
       "a,b\r\nx,\xE2\x82\xAC\r\n", true, nullptr},
      {"--substitute", "Name,City\nAnn,\xC5\x81\xC3\xB3\x64\xC5\xBA\n", substitute,
       "Name,City\r\nAnn,?\xF3\x64?\r\n", false, "stored 2 characters that Windows-1252"},
      {"--drop-extra-cells: the library drops them itself", "a,b\r\n1,2,3\r\n4,5\r\n", dropCells,
       "a,b\r\n1,2,3\r\n4,5\r\n", true,
       "row 2: dropped 1 cell with text beyond the label row's 2 columns"},
      {"--drop-extra-cells in a copy", "a,b\n1,2,3\n", dropCells, "a,b\r\n1,2\r\n", false,
       "row 2: dropped 1 cell"},
      {"empty extra cells are no loss", "a,b\r\n1,2,,\r\n", plain, "a,b\r\n1,2,,\r\n", true,
       nullptr},
      {"--drop-extra-columns", wideLabels + wideRow, dropColumns, first20Labels + first20Row, false,
       "the label row has 22 columns; kept the first 20 and dropped 2 cells"},
      {"--drop-extra-columns without labels", wideRow + "1,2\r\n", dropColumnsUnlabelled,
       first20Row + "1,2\r\n", false,
       "row 1 has 22 columns; kept the first 20 and dropped 2 cells"},
      {"--columns by label and number", "Name,Phone,City\r\nAnn,555,Rome\r\n", byLabel,
       "City,Name\r\nRome,Ann\r\n", false, nullptr},
      {"--columns without labels", "a,b,c,d\nx,y,z,w\n", byNumber, "c,a,b\r\nz,x,y\r\n", false,
       nullptr},
      {"--label replaces the label row's", "Name,City\r\nAnn,Rome\r\n", relabelled,
       "Who,City\r\nAnn,Rome\r\n", false, nullptr},
      {"a label row ending in a quoted cell and an empty one keeps three columns",
       "\"a\",\"b\",\r\n1,2,3\r\n", plain, "a,b,\r\n1,2,3\r\n", false, nullptr},
      {"rows of empty quoted cells stay records", "a,b\n\"\",\n1,2\n", plain,
       "a,b\r\n\"\"\r\n1,2\r\n", false, nullptr},
      {"a quote inside a plain cell is a character", "a,b\n5\" disk,x\n", plain,
       "a,b\r\n5\" disk,x\r\n", false, nullptr},
      {"no labels: every row is data", "1,2\n3,4\n", none, "1,2\r\n3,4\r\n", false, nullptr},
      {"given labels fix the field count", "1,2\r\n3\r\n", given, "1,2\r\n3\r\n", true, nullptr},
      {"--skip-blank counts no blank rows", "a\r\n1\r\n\r\n2\r\n", skip, "a\r\n1\r\n\r\n2\r\n",
       true, nullptr},
      {"a row of 20,549 characters with its line end fits",
       "a\r\n" + std::string(20547, 'x') + "\r\n", plain,
       "a\r\n" + std::string(20547, 'x') + "\r\n", true, nullptr},
      {"a row of 20,549 characters before its line end fits: the library takes that line end "
       "with it",
       "a\r\n" + std::string(20549, 'x') + "\r\n", plain,
       "a\r\n" + std::string(20549, 'x') + "\r\n", true, nullptr},
      {"so does a last row of 20,549 characters without a line end",
       "a\r\n" + std::string(20549, 'x'), plain, "a\r\n" + std::string(20549, 'x'), true, nullptr},
      {"a source row the library would split fits once its quotes are dropped",
       "a\r\n\"" + std::string(20549, 'x') + "\"\r\n", plain,
       "a\r\n" + std::string(20549, 'x') + "\r\n", false, nullptr},
  };
  for (const Accepted& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = run(c.source, c.settings);
    // Stops the whole test at the first refused case, since its form would be empty and the checks
    // below would only add misleading failures.
    ASSERT_EQ(outcome.refusals, std::vector<std::string>{});
    // Checked apart from the text, because a needless copy would hold the right text and otherwise
    // go unnoticed.
    EXPECT_EQ(outcome.direct, c.direct);
    // Converted directly, the library is given the source itself.
    EXPECT_EQ(outcome.direct ? c.source : outcome.form, c.form);
    if (c.warning) {
      // Must come before the index below: with no warning there would be no element 0 to read.
      ASSERT_EQ(outcome.warnings.size(), 1u);
      EXPECT_NE(outcome.warnings[0].find(c.warning), std::string::npos) << outcome.warnings[0];
    } else {
      EXPECT_EQ(outcome.warnings, std::vector<std::string>{});
    }
  }
}

// One source that must not convert. The message is searched for in the first refusal only, so a
// case may give further refusals without failing.
struct Refused {
  const char* name;
  std::string source;
  Settings settings;
  const char* message;  // part of the first refusal
};

// Covers refusals from both steps of run(): encoding faults found while reading, and rows, labels,
// characters and column lists found while planning.
TEST(DialectTest, WhatTheLibraryWouldLoseIsRefused) {
  Settings plain;
  Settings none;
  none.labels = LabelSource::none;
  Settings given = none;
  given.labels = LabelSource::given;
  // One field against a row of two cells, so the second cell has text and no field to go to.
  given.givenFieldCount = 1;
  Settings ascii = plain;
  // Despite its name this gives UTF-8. Naming the set rules out the fallback to Windows-1252, so
  // bytes that are not UTF-8 become a refusal.
  ascii.encoding = "UTF-8";
  Settings bad = plain;
  bad.columns = "1,Nope";
  Settings twice = plain;
  // Column 2 is picked alone and again by the range. The refusal names the entry that repeats it,
  // 1-2, not the first one.
  twice.columns = "2,1-2";
  // The data row has a single cell, so the refusal can come only from the 21 labels.
  const std::string wide =
      "c1,c2,c3,c4,c5,c6,c7,c8,c9,c10,c11,c12,c13,c14,c15,c16,c17,c18,"
      "c19,c20,c21\r\n1\r\n";

  const Refused cases[] = {
      {"an empty source", "", plain, "it is empty"},
      {"only a byte-order mark", "\xEF\xBB\xBF", plain, "it is empty"},
      {"only the label row", "a,b\r\n", plain, "it holds no data rows, only the label row"},
      {"only blank rows", "\r\n,,\r\n", none, "it holds only blank rows"},
      {"21 labels", wide, plain,
       "the label row has 21 columns and a database holds at most 20; pick up to 20 with "
       "--columns"},
      {"21 used columns without labels", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21\n",
       none, "row 1 has 21 columns"},
      {"cells beyond the label row", "a,b\r\n1,2\r\n1,2,3\r\n4,5,6,7\r\n", plain,
       "rows 3 and 4 have cells with text beyond the label row's 2 columns"},
      {"cells beyond the given labels", "1,2\r\n", given,
       "row 1 has cells with text beyond the 1 field the --label options give"},
      {"a row too long for the library", "a\r\n" + std::string(20550, 'x') + "\r\n", plain,
       "row 2 would make lines longer than the 20,549 characters the library reads"},
      {"a row of 20,549 characters ending in a line break, which the library would drop",
       "a\r\n\"" + std::string(20548, 'x') + "\n\"\r\n", plain,
       "row 2 would make a line of 20,549 characters ending in a line break, which the library "
       "would take for the line's end and drop"},
      {"a row too long once quoted", "a\r\n\"" + repeated("\"\"", 10300) + "\"\r\n", plain,
       "row 2 would make lines longer"},
      {"a label of 13 UTF-8 characters that take 26 bytes in UTF-8 only is fine, but one of 26 "
       "is not",
       repeated("\xC3\xA9", 26) + ",b\r\n1,2\r\n", plain, "label 1 (26 characters)"},
      {"a NUL in a cell", std::string("a,b\r\n1,x\0y\r\n", 12), plain,
       "row 2, column 2 holds a NUL character"},
      {"a character Windows-1252 cannot hold", "a,b\nx,\xE2\x82\xAC\xC5\x81\n", plain,
       "row 2, column 2 holds U+0141, which Windows-1252 cannot hold; give the device's character "
       "set with --device-encoding, or store such characters as \"?\" with --substitute"},
      {"an unclosed quote", "a,b\r\n1,\"open\r\n2,3\r\n", plain,
       "row 2, column 2: the quoted cell that starts here has no closing quote; close it, or "
       "give --quote none to read every double quote as text"},
      {"text after a closing quote", "a,b\r\n\"x\"y,2\r\n", plain,
       "row 2, column 1: text follows the closing quote of a quoted cell"},
      {"invalid UTF-8 said to be UTF-8", "a,b\r\n\xC3(,1\r\n", ascii, "it is not valid UTF-8"},
      {"a byte-order mark that contradicts --encoding",
       "\xFF\xFE"
       "a\0",
       ascii, "it starts with a UTF-16LE byte-order mark, but --encoding says UTF-8"},
      {"a lone UTF-16 surrogate",
       std::string("\xFF\xFE"
                   "a\0\r\0\n\0\x00\xD8"
                   "b\0",
                   12),
       plain, "the bytes at offset 8 (line 2) are no UTF-16LE text"},
      {"a column list naming no label", "a,b\r\n1,2\r\n", bad,
       "--columns: Nope is no column number, range or label of the first row"},
      {"a column picked twice", "a,b\r\n1,2\r\n", twice,
       "--columns: column 2 (1-2) is picked twice"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = run(c.source, c.settings);
    // Guards the index below, and reports a source that was wrongly accepted as such.
    ASSERT_FALSE(outcome.refusals.empty());
    EXPECT_NE(outcome.refusals[0].find(c.message), std::string::npos) << outcome.refusals[0];
  }
}

// A limit of the database, at the limit and one past it.
struct Bound {
  const char* name;
  std::string source;
  Settings settings;
  std::size_t fields;   // accepted: the fields of the database
  std::size_t records;  // accepted: its records
  // Compared as the complete list of refusals, so a second refusal or a changed word fails the
  // case. The 0 in fields and records of refused cases is only a filler and is not compared.
  const char* refusal;  // or the one refusal, whole; null when accepted
};

// Pairs a source at a limit with one just beyond it, for records, picked columns and label length,
// so that a bound moved by one in either direction fails.
TEST(DialectTest, LimitsHoldAtTheirBoundAndRefuseOnePast) {
  Settings plain;
  Settings skip;
  skip.skipBlank = true;
  // 22 labelled columns and one row of data.
  std::string labels = "c1", row = "1";
  // Starts at 2 because both strings already hold column 1, which has no comma before it.
  for (int i = 2; i <= 22; ++i) {
    const std::string number = std::to_string(i);
    labels.append(",c").append(number);
    row.append(",").append(number);
  }
  const std::string wide = labels + "\r\n" + row + "\r\n";
  Settings twenty = plain;
  // Accepted although the source has 22 columns: the limit applies to the columns picked, not to
  // those present.
  twenty.columns = "1-20";
  Settings twentyOne = plain;
  // One more than the limit, with a gap at 21, so a range and a single number have to be added up:
  // 20 + 1.
  twentyOne.columns = "1-20,22";
  // 65,531 data rows, every other one blank; the blank last one gives no record.
  const std::string everyOtherBlank = "a\r\n" + repeated("1\r\n\r\n", 32766);

  // The blank rows explain the counts. The 32,766 pairs make 65,532 rows, and the blank last one
  // gives no record: 65,531. With two more rows after it, that blank row lies between records and
  // counts, so there are 65,534. With --skip-blank only the rows with text remain: 32,766 + 2 =
  // 32,768.
  const Bound cases[] = {
      {"65,531 records", "a\r\n" + repeated("1\r\n", 65531), plain, 1, 65531, nullptr},
      {"65,532 records", "a\r\n" + repeated("1\r\n", 65532), plain, 0, 0,
       "it gives 65,532 records and a database holds at most 65,531; write them into several "
       "databases with --split"},
      {"65,531 records, every other row blank", everyOtherBlank, plain, 1, 65531, nullptr},
      {"65,534 records, every other row blank", everyOtherBlank + "1\r\n2\r\n", plain, 0, 0,
       "it gives 65,534 records and a database holds at most 65,531; write them into several "
       "databases with --split"},
      {"the same rows with --skip-blank: blank rows give no records",
       everyOtherBlank + "1\r\n2\r\n", skip, 1, 32768, nullptr},
      {"--columns picking 20", wide, twenty, 20, 1, nullptr},
      {"--columns picking 21", wide, twentyOne, 0, 0,
       "--columns picks 21 columns and a database holds at most 20; pick fewer"},
      {"a label of 25 characters", std::string(25, 'L') + ",b\r\n1,2\r\n", plain, 2, 1, nullptr},
      {"a label of 26 characters", std::string(26, 'L') + ",b\r\n1,2\r\n", plain, 0, 0,
       "label 1 (26 characters) longer than the 25 characters a label holds; give a shorter one "
       "with --label N=TEXT"},
  };
  for (const Bound& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = run(c.source, c.settings);
    if (c.refusal) {
      // Compares whole messages here, unlike the test of refusals above, because the counts and
      // the advice in them are part of what is checked.
      EXPECT_EQ(outcome.refusals, std::vector<std::string>{c.refusal});
      continue;
    }
    // An accepted case needs this first, as the counts of a refused run say nothing about a
    // database.
    ASSERT_EQ(outcome.refusals, std::vector<std::string>{});
    EXPECT_EQ(outcome.fields, c.fields);
    EXPECT_EQ(outcome.records, c.records);
  }
}

// A second pass finds each row by its line feed alone only where the plan found every data row
// its own bytes without a quote, every line end a line feed alone: what it gives is then the
// library's form of the rows, read in pieces cut anywhere; anything else is read as before.
TEST(DialectTest, RowsFoundByTheirLineFeedsAloneAreOnlyThosePlannedSo) {
  namespace text = quillet::text;
  // lineFeedRows is what the plan must say about the data rows, and form is what must come out
  // either way, so a wrong shortcut shows in one or the other.
  struct Case {
    const char* name;
    std::string source;
    LabelSource labels;
    bool lineFeedRows;
    std::string form;
  };
  const LabelSource first = LabelSource::firstLine, none = LabelSource::none;
  // 501 characters, several times the largest fixed piece of 64, so a row has to be put together
  // from many pieces and no single piece holds both its ends.
  const std::string longRow = std::string(300, 'x') + "," + std::string(200, 'y');
  // Blank rows do not rule out the line feed pass, but they are not copied as they stand: the row
  // "," becomes an empty line, and blank rows after the last record are left out. Semicolons do
  // rule it out, since those rows need their separators rewritten. One CR LF or lone CR among the
  // rows is enough to do so as well.
  const Case cases[] = {
      {"rows with line feeds", "a,b\n1,2\n3,4\n", first, true, "a,b\r\n1,2\r\n3,4\r\n"},
      {"the last row without a line end", "a,b\n1,2\n3,4", first, true, "a,b\r\n1,2\r\n3,4\r\n"},
      {"a blank row between, blank rows after", "a,b\n1,2\n,\n\n3,4\n,,\n\n", first, true,
       "a,b\r\n1,2\r\n\r\n\r\n3,4\r\n"},
      {"rows longer than the pieces", "a,b\n" + longRow + "\n1,2\n" + longRow + "\n", first, true,
       "a,b\r\n" + longRow + "\r\n1,2\r\n" + longRow + "\r\n"},
      {"no labels", "1,2\n3,4\n", none, true, "1,2\r\n3,4\r\n"},
      {"a quoted label row, plain rows", "\"a\",b\n1,2\n", first, false, "a,b\r\n1,2\r\n"},
      {"a quoted cell", "a,b\n\"1\",2\n3,4\n", first, false, "a,b\r\n1,2\r\n3,4\r\n"},
      {"a quote inside a cell", "a,b\n5\" disk,2\n3,4\n", first, false,
       "a,b\r\n5\" disk,2\r\n3,4\r\n"},
      {"a CR LF among them", "a,b\n1,2\r\n3,4\n", first, false, "a,b\r\n1,2\r\n3,4\r\n"},
      {"a CR alone among them", "a,b\n1,2\r3,4\n", first, false, "a,b\r\n1,2\r\n3,4\r\n"},
      {"a quoted line feed", "a,b\n\"1\n2\",3\n4,5\n", first, false, "a,b\r\n1\n2,3\r\n4,5\r\n"},
      {"semicolons", "a;b\n1;2\n", first, false, "a,b\r\n1,2\r\n"},
  };
  const platform::CharacterSet* device = platform::findCharacterSet("Windows-1252");
  for (const Case& c : cases) {
    // The whole source in one piece gives the result without cuts. Pieces of 1 byte then cut at
    // every possible place, between a CR and its LF too, and 5 and 64 put the cuts at varying
    // places in the rows.
    for (const std::size_t piece :
         {c.source.size(), std::size_t{1}, std::size_t{5}, std::size_t{64}}) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
      // One object serves the separator search, the plan and the form in turn, each of which needs
      // the text from its start. The source keeps only a pointer to it, so it must live until
      // formText is done.
      text::MemoryText pieces(c.source, piece);
      text::SourceForm source;
      source.stream = &pieces;
      source.separator = text::detectSeparator(pieces);
      // Text and device share one set and the text counts as unconverted, so no character has to
      // change. Whether rows can be copied by their line feeds then depends on their layout alone.
      source.textSet = device;
      source.device = device;
      source.unconverted = true;
      text::FormSettings form;
      form.labels = c.labels;
      const text::FormPlan plan = text::planForm(source, form);
      ASSERT_EQ(plan.refusals, std::vector<std::string>{});
      // Checked beside the form because both ways of reading must give the same text, so the text
      // alone cannot tell which one was planned.
      EXPECT_EQ(plan.lineFeedRows, c.lineFeedRows);
      EXPECT_EQ(quillet::test::formText(source, form, plan), c.form);
    }
  }
}

// Calls the detection directly, with no encoding or plan involved, so a failure here points to the
// choice of separator itself.
TEST(DialectTest, SeparatorIsTheOneThatGivesTheMostRowsOfOneWidth) {
  struct Case {
    const char* text;
    char separator;
  };
  // In the second case semicolons give three rows of three cells, while a comma splits just one
  // row. In the tie, comma and semicolon both cut both rows into two cells, and the comma wins by
  // its place among the candidates. In the last case decimal commas stand in two of the four rows,
  // but semicolons give all four the same width of three.
  const Case cases[] = {
      {"a,b\n1,2\n", ','},
      {"a;b;c\n1;2,5;3\n4;5;6\n", ';'},
      {"a\tb\n1\t2\n", '\t'},
      {"a|b\n1|2\n", '|'},
      {"one\ntwo\n", ','},                  // no separator at all: a comma
      {"a,b;c\n1;2,3\n", ','},              // a tie goes to the earlier candidate
      {"\"x;y;z\",b\n\"1;2;3\",c\n", ','},  // inside quotes nothing counts
      {"h1;h2;h3\n1,5;2;3\n4;5,5;6\n7;8;9\n", ';'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(quillet::text::detectSeparator(c.text), c.separator) << c.text;
  }
}

}  // namespace
