/*
 * Supplies a table of source texts with the labels and records expected from each, and copies a
 * case's settings into an options record. The small list builders serve both sides of a case:
 * fieldLine() writes into the source the same names that fieldList() puts among the expected
 * labels or cells. The expectations are spelled out by hand or built here, without calling the
 * conversion. A test takes fresh options for each case, calls applyCase() on them, converts the
 * source and compares the result with labels and rows.
 */
#ifndef QUILLET_TESTS_CONVERT_CONVERSION_CASES_H
#define QUILLET_TESTS_CONVERT_CONVERSION_CASES_H

// How a source's lines become fields and records, in each label mode: one row per case. The
// conversion's tests check the whole file each row gives; the reader's read each row back.
#include <cstddef>
#include <string>
#include <vector>

#include "api/quillet.h"
#include "tests/convert/conversion_fixture.h"

namespace quillet::test {

// Only kFirstLine sets a flag in the options. kNone and kGiven both leave it at 0 and differ in
// whether givenLabels fills any label slot, so a kGiven case needs at least one label that is not
// empty.
enum class LabelMode { kNone, kFirstLine, kGiven };

// The table fills this struct by position, so a member added or moved here changes the meaning of
// every row below.
struct ConversionCase {
  const char* what;
  std::string source;
  LabelMode mode;
  bool skipBlank;
  // An empty entry is a gap: {"One", "", "Three"} leaves slot 2 empty, and the database must then
  // hold Field02 there.
  std::vector<std::string> givenLabels;  // the options' fieldLabels, from column 1
  std::vector<std::string> labels;       // the labels the database must hold
  // A list holding one Row{} means one record without cells, while an empty list means no record
  // at all; the cases of only blank lines tell the two apart.
  std::vector<Row> rows;                 // the records it must hold
};

// f1, f2, ... f<count>, as a list and as one line.
inline std::vector<std::string> fieldList(int count) {
  std::vector<std::string> list;
  for (int i = 1; i <= count; ++i) list.push_back(std::string(1, 'f').append(std::to_string(i)));
  return list;
}

inline std::string fieldLine(int count) {
  std::string line;
  for (const std::string& field : fieldList(count)) {
    // An empty line marks the first field, so commas stand only between fields. This works because
    // no name from fieldList() is empty.
    if (!line.empty()) line += ',';
    line += field;
  }
  return line;
}

// The default labels of count fields.
inline std::vector<std::string> defaultLabels(int count) {
  std::vector<std::string> list;
  for (int i = 1; i <= count; ++i) {
    // Numbers are padded to two digits: 9 gives Field09 and 10 gives Field10.
    std::string label = i < 10 ? "Field0" : "Field";
    label += std::to_string(i);
    list.push_back(label);
  }
  return list;
}

// A row of count cells: the given ones, then empty ones; longer rows lose their last cells.
inline Row padded(Row cells, std::size_t count) {
  // The resize does both jobs: {"v"} with count 20 becomes "v" and 19 empty cells, and a row
  // longer than count is cut.
  cells.resize(count);
  return cells;
}

// One case a row: what, source, label mode, skip blank lines, given labels, then the labels and
// records expected.
// clang-format off
inline std::vector<ConversionCase> conversionCases() {
  using enum LabelMode;
  // Longer than the 25 characters read from a label slot of the options, so it shows that labels
  // taken from the source are not held to that width.
  const std::string longLabel(40, 'L');
  // Exactly the longest piece of a line that makes one record. The case using it appends "yz",
  // 20551 characters in all, and expects those two characters as a record of their own.
  const std::string longLine(20549, 'x');
  const std::string wide(1500, 'w');
  // Without labels, the last used field of any line sets the width: "x,y",,c, has four fields, but
  // the fourth is empty and unquoted, so the table gets 3. Label modes fix the width instead, by
  // the first line's fields or the last given label. Blank means only empty, unquoted fields, so
  // ",," is blank and a single space is not. The zero-byte source passes its length, 12, because a
  // string built from the bare literal would stop at that byte.
  return {
      {"a label line only gives the labels and no record", "Name,City\r\n", kFirstLine, false,
       {}, {"Name", "City"}, {}},
      {"a label line of 20 fields is taken whole", fieldLine(20) + "\r\nv\r\n", kFirstLine,
       false, {}, fieldList(20), {padded({"v"}, 20)}},
      {"labels from the first line are written whole, however long",
       longLabel + ",b\r\n1,2\r\n", kFirstLine, false, {}, {longLabel, "b"}, {{"1", "2"}}},
      {"an empty first line gives one empty label, written as Field01", "\r\nx,y\r\n",
       kFirstLine, false, {}, {"Field01"}, {{"x"}}},
      {"an empty label among the first line's fields gets its default", "A,,C\r\n1,2,3\r\n",
       kFirstLine, false, {}, {"A", "Field02", "C"}, {{"1", "2", "3"}}},
      {"labels at columns 1 and 3 give 3 fields", "a,b,c,d\r\n", kGiven, false,
       {"One", "", "Three"}, {"One", "Field02", "Three"}, {{"a", "b", "c"}}},
      {"given labels: a blank line 0 is a record of empty cells", "\r\nx\r\n", kGiven, false,
       {"Only"}, {"Only"}, {{""}, {"x"}}},
      {"a line of 25 used fields makes 20 fields; extra fields are ignored",
       fieldLine(25) + "\r\na\r\n", kNone, false, {}, defaultLabels(20),
       {fieldList(20), padded({"a"}, 20)}},
      {"trailing empty fields do not widen the table", "a,,,\r\nb,c\r\n", kNone, false, {},
       defaultLabels(2), {{"a", ""}, {"b", "c"}}},
      {"a quoted empty field is used", "a,\"\"\r\n", kNone, false, {}, defaultLabels(2),
       {{"a", ""}}},
      {"a line that starts with a delimiter is not blank", "x\r\n,a\r\n", kNone, false, {},
       defaultLabels(2), {{"x", ""}, {"", "a"}}},
      {"shorter lines get empty cells, longer ones lose their extra fields",
       "A,B,C\r\n1\r\n1,2,3,4,5\r\n", kFirstLine, false, {}, {"A", "B", "C"},
       {{"1", "", ""}, {"1", "2", "3"}}},
      {"blank lines in the middle become records of empty cells", "a,b\r\n\r\n,,\r\nc,d\r\n",
       kNone, false, {}, defaultLabels(2), {{"a", "b"}, {"", ""}, {"", ""}, {"c", "d"}}},
      {"blank lines in the middle are skipped when asked", "a,b\r\n\r\n,,\r\nc,d\r\n", kNone,
       true, {}, defaultLabels(2), {{"a", "b"}, {"c", "d"}}},
      {"blank lines at the end never become records", "a\r\n\r\n,,,\r\n\r\n", kNone, false, {},
       defaultLabels(1), {{"a"}}},
      {"blank lines at the end after labels give no record", "A\r\n\r\n\r\n", kFirstLine, false,
       {}, {"A"}, {}},
      {"only blank lines: no field and one record, line 0", "\r\n,,\r\n\r\n", kNone, false, {},
       {}, {Row{}}},
      {"only blank lines, skipped: no field and no record", "\r\n,,\r\n\r\n", kNone, true, {},
       {}, {}},
      {"a blank line 0 is skipped like any other", "\r\nA,B\r\n", kNone, true, {},
       defaultLabels(2), {{"A", "B"}}},
      {"skipping with labels from the first line", "H\r\n\r\nx\r\n,\r\ny\r\n\r\n", kFirstLine,
       true, {}, {"H"}, {{"x"}, {"y"}}},
      {"a space is not blank", "a\r\n \r\n", kNone, true, {}, defaultLabels(1), {{"a"}, {" "}}},
      {"a line longer than 20549 characters becomes two records", longLine + "yz\r\n", kNone,
       false, {}, defaultLabels(1), {{longLine}, {"yz"}}},
      {"bare line feeds do not end lines", "a,b\nc,d\n", kNone, false, {}, defaultLabels(3),
       {{"a", "b\nc", "d"}}},
      {"a last line without a line end is read whole", "a\r\nb,c", kNone, false, {},
       defaultLabels(2), {{"a", ""}, {"b", "c"}}},
      {"a zero byte ends its line's text", std::string("a,b\0c,d\r\ne\r\n", 12), kNone, false,
       {}, defaultLabels(2), {{"a", "b"}, {"e", ""}}},
      {"quotes: commas, doubled quotes and the byte after a closing quote",
       "\"a,b\",\"say \"\"hi\"\"\",\"q\"x,y\r\n", kNone, false, {}, defaultLabels(5),
       {{"a,b", "say \"hi\"", "q", "", "y"}}},
      {"texts keep their bytes: blanks and Latin-1", " Caf\xE9 , x\r\n", kNone, false, {},
       defaultLabels(2), {{" Caf\xE9 ", " x"}}},
      {"labels from the first line and quoted fields holding commas and quotes",
       "Name,Company,Phone,Notes\r\n"
       "\"M\xFCller, Anna\",Caf\xE9 Nord,555-0101,\"Says \"\"hi\"\" twice\"\r\n"
       "Bob,,555-0102,\r\n",
       kFirstLine, false, {}, {"Name", "Company", "Phone", "Notes"},
       {{"M\xFCller, Anna", "Caf\xE9 Nord", "555-0101", "Says \"hi\" twice"},
        {"Bob", "", "555-0102", ""}}},
      {"ragged lines and blank ones between and after them",
       "a,b\r\n\r\n\"x,y\",,c,\r\n,,\r\n\r\n", kNone, false, {}, defaultLabels(3),
       {{"a", "b", ""}, {"", "", ""}, {"x,y", "", "c"}}},
      {"given labels with a gap, and lines longer and shorter than them",
       "Ann,x,Rome,extra\r\nBo\r\n", kGiven, false, {"Name", "", "City"},
       {"Name", "Field02", "City"}, {{"Ann", "x", "Rome"}, {"Bo", "", ""}}},
      {"an empty source gives no field and no record", "", kNone, false, {}, {}, {}},
      {"an empty source with given labels gives no field", "", kGiven, false, {"Name"}, {}, {}},
      {"an empty source with a label line gives no field", "", kFirstLine, false, {}, {}, {}},
      {"cells longer than the reader gives are written whole", "a," + wide + ",b\r\n", kNone,
       false, {}, defaultLabels(3), {{"a", wide, "b"}}},
      {"bytes FF and lone carriage returns are texts", "\xFF\xFE,a\rb,\r\r\n", kNone, false, {},
       defaultLabels(3), {{"\xFF\xFE", "a\rb", "\r"}}},
  };
}
// clang-format on

// The case's label mode, blank-line setting and given labels, set in options.
inline void applyCase(const ConversionCase& c, ConversionOptions& options) {
  // Both flags are written in every case, so neither depends on what options held before. The
  // label slots are different: only the first givenLabels.size() of them are touched, and the
  // others must already be empty or they would count as given labels.
  options.firstLineHasLabels = c.mode == LabelMode::kFirstLine ? 1 : 0;
  options.skipBlankLines = c.skipBlank ? 1 : 0;
  for (std::size_t i = 0; i < c.givenLabels.size(); ++i) {
    // The index is not checked here, so a case may give at most as many labels as the record has
    // slots. A text too long for its slot fails the test inside setSlot(), which returns before
    // writing.
    setSlot(options.fieldLabels[i], c.givenLabels[i]);
  }
}

}  // namespace quillet::test

#endif
