// How a source's lines become fields and records, in each label mode: one row of the table per
// case, each checked against the whole file it must give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/quillet.h"
#include "tests/convert/conversion_fixture.h"

namespace {

using quillet::test::ConversionTest;
using quillet::test::expectedBytes;
using quillet::test::ExpectedConversion;
using quillet::test::Row;
using quillet::test::setSlot;

enum Mode { kNone, kFirstLine, kGiven };

struct Case {
  const char* what;
  std::string source;
  Mode mode;
  bool skipBlank;
  std::vector<std::string> labels;  // the options' fieldLabels, from column 1
  std::vector<std::string> expectedLabels;
  std::vector<Row> rows;
};

// f1, f2, ... f<count>, as a list and as one line.
std::vector<std::string> fieldList(int count) {
  std::vector<std::string> list;
  for (int i = 1; i <= count; ++i) list.push_back(std::string(1, 'f').append(std::to_string(i)));
  return list;
}

std::string fields(int count) {
  std::string line;
  for (const std::string& field : fieldList(count)) {
    if (!line.empty()) line += ',';
    line += field;
  }
  return line;
}

// The default labels of count fields.
std::vector<std::string> defaults(int count) {
  std::vector<std::string> list;
  for (int i = 1; i <= count; ++i) {
    std::string label = i < 10 ? "Field0" : "Field";
    label += std::to_string(i);
    list.push_back(label);
  }
  return list;
}

// A row of count cells: the given ones, then empty ones.
Row padded(Row cells, std::size_t count) {
  cells.resize(count);
  return cells;
}

const std::string kLongLabel(40, 'L');
const std::string kLongLine(20549, 'x');

// One case a row: what, source, label mode, skip blank lines, given labels, then the labels and
// records expected.
// clang-format off
std::vector<Case> cases() {
  return {
      {"a label line only gives the labels and no record", "Name,City\r\n", kFirstLine, false,
       {}, {"Name", "City"}, {}},
      {"a label line of 20 fields is taken whole", fields(20) + "\r\nv\r\n", kFirstLine, false,
       {}, fieldList(20), {padded({"v"}, 20)}},
      {"labels from the first line are written whole, however long",
       kLongLabel + ",b\r\n1,2\r\n", kFirstLine, false, {}, {kLongLabel, "b"}, {{"1", "2"}}},
      {"an empty first line gives one empty label, written as Field01", "\r\nx,y\r\n",
       kFirstLine, false, {}, {"Field01"}, {{"x"}}},
      {"an empty label among the first line's fields gets its default", "A,,C\r\n1,2,3\r\n",
       kFirstLine, false, {}, {"A", "Field02", "C"}, {{"1", "2", "3"}}},
      {"labels at columns 1 and 3 give 3 fields", "a,b,c,d\r\n", kGiven, false,
       {"One", "", "Three"}, {"One", "Field02", "Three"}, {{"a", "b", "c"}}},
      {"given labels: a blank line 0 is a record of empty cells", "\r\nx\r\n", kGiven, false,
       {"Only"}, {"Only"}, {{""}, {"x"}}},
      {"a line of 25 used fields makes 20 fields; extra fields are ignored",
       fields(25) + "\r\na\r\n", kNone, false, {}, defaults(20),
       {fieldList(20), padded({"a"}, 20)}},
      {"trailing empty fields do not widen the table", "a,,,\r\nb,c\r\n", kNone, false, {},
       defaults(2), {{"a", ""}, {"b", "c"}}},
      {"a quoted empty field is used", "a,\"\"\r\n", kNone, false, {}, defaults(2), {{"a", ""}}},
      {"a line that starts with a delimiter is not blank", "x\r\n,a\r\n", kNone, false, {},
       defaults(2), {{"x", ""}, {"", "a"}}},
      {"shorter lines get empty cells, longer ones lose their extra fields",
       "A,B,C\r\n1\r\n1,2,3,4,5\r\n", kFirstLine, false, {}, {"A", "B", "C"},
       {{"1", "", ""}, {"1", "2", "3"}}},
      {"blank lines in the middle become records of empty cells", "a,b\r\n\r\n,,\r\nc,d\r\n",
       kNone, false, {}, defaults(2), {{"a", "b"}, {"", ""}, {"", ""}, {"c", "d"}}},
      {"blank lines in the middle are skipped when asked", "a,b\r\n\r\n,,\r\nc,d\r\n", kNone,
       true, {}, defaults(2), {{"a", "b"}, {"c", "d"}}},
      {"blank lines at the end never become records", "a\r\n\r\n,,,\r\n\r\n", kNone, false, {},
       defaults(1), {{"a"}}},
      {"blank lines at the end after labels give no record", "A\r\n\r\n\r\n", kFirstLine, false,
       {}, {"A"}, {}},
      {"only blank lines: no field and one record, line 0", "\r\n,,\r\n\r\n", kNone, false, {},
       {}, {Row{}}},
      {"only blank lines, skipped: no field and no record", "\r\n,,\r\n\r\n", kNone, true, {},
       {}, {}},
      {"a blank line 0 is skipped like any other", "\r\nA,B\r\n", kNone, true, {}, defaults(2),
       {{"A", "B"}}},
      {"skipping with labels from the first line", "H\r\n\r\nx\r\n,\r\ny\r\n\r\n", kFirstLine,
       true, {}, {"H"}, {{"x"}, {"y"}}},
      {"a space is not blank", "a\r\n \r\n", kNone, true, {}, defaults(1), {{"a"}, {" "}}},
      {"a line longer than 20549 characters becomes two records", kLongLine + "yz\r\n", kNone,
       false, {}, defaults(1), {{kLongLine}, {"yz"}}},
      {"bare line feeds do not end lines", "a,b\nc,d\n", kNone, false, {}, defaults(3),
       {{"a", "b\nc", "d"}}},
      {"a last line without a line end is read whole", "a\r\nb,c", kNone, false, {},
       defaults(2), {{"a", ""}, {"b", "c"}}},
      {"a zero byte ends its line's text", std::string("a,b\0c,d\r\ne\r\n", 12), kNone, false,
       {}, defaults(2), {{"a", "b"}, {"e", ""}}},
      {"quotes: commas, doubled quotes and the byte after a closing quote",
       "\"a,b\",\"say \"\"hi\"\"\",\"q\"x,y\r\n", kNone, false, {}, defaults(5),
       {{"a,b", "say \"hi\"", "q", "", "y"}}},
      {"texts keep their bytes: blanks and Latin-1", " Caf\xE9 , x\r\n", kNone, false, {},
       defaults(2), {{" Caf\xE9 ", " x"}}},
  };
}
// clang-format on

class ConversionCases : public ConversionTest {};

TEST_F(ConversionCases, EachSourceGivesItsFieldsAndRecords) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    options = quillet::test::conversionOptions(outputPath);
    options.firstLineHasLabels = c.mode == kFirstLine ? 1 : 0;
    options.skipBlankLines = c.skipBlank ? 1 : 0;
    for (std::size_t i = 0; i < c.labels.size(); ++i) setSlot(options.fieldLabels[i], c.labels[i]);
    ASSERT_EQ(convert(c.source), 0);
    ExpectedConversion e;
    e.labels = c.expectedLabels;
    e.rows = c.rows;
    EXPECT_EQ(output(), expectedBytes(e));
  }
}

TEST_F(ConversionCases, AnyNonZeroFlagMeansYes) {
  for (const int16_t yes : {int16_t{1}, int16_t{-1}, int16_t{256}}) {
    SCOPED_TRACE(yes);
    options.firstLineHasLabels = yes;
    options.skipBlankLines = yes;
    options.backupFlag = yes;
    ASSERT_EQ(convert("A\r\n\r\nb\r\n"), 0);
    ExpectedConversion e;
    e.attributes = 0x0008;
    e.labels = {"A"};
    e.rows = {{"b"}};
    EXPECT_EQ(output(), expectedBytes(e));
  }
}

TEST_F(ConversionCases, AJobConvertsAgainAsItsSourceThenStands) {
  const int32_t job = prepare("a\r\n");
  ASSERT_EQ(QltDllConv(job, &options), 0);
  quillet::test::writeFile(sourcePath, "b,c\r\nd\r\n");
  ASSERT_EQ(QltDllConv(job, &options), 0);
  ExpectedConversion e;
  e.labels = {"Field01", "Field02"};
  e.rows = {{"b", "c"}, {"d", ""}};
  EXPECT_EQ(output(), expectedBytes(e));
}

}  // namespace
