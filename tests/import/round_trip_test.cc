// Sources converted with QltDllConv and read back: every cell the conversion wrote comes back
// through the slot and the packed functions, and the header holds what the file holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "api/quillet.h"
#include "tests/import/database_files.h"
#include "tests/import/file_records.h"
#include "tests/import/read_back.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace t = quillet::test;
using t::Fields;
using Rows = std::vector<Fields>;

constexpr std::size_t kLongestText = 1024;  // the most the reader gives of any text

enum Mode { kNone, kFirstLine, kGiven };

struct Source {
  const char* what;
  std::string text;
  Mode mode = kNone;
  bool skipBlank = false;
  Fields givenLabels;  // the options' labels from column 1
  Fields labels;       // what the database's labels must be
  Rows rows;           // what its records must hold
};

template <std::size_t Width>
void setSlot(char (&slot)[Width], std::string_view text) {
  std::memset(slot, 0, Width);
  std::memcpy(slot, text.data(), std::min(text.size(), Width - 1));
}

std::string numbered(int count, const char* prefix, const char* between) {
  std::string line;
  for (int i = 1; i <= count; ++i) {
    if (i > 1) line += between;
    line += prefix;
    line += std::to_string(i);
  }
  return line;
}

Fields numberedList(int count, const char* prefix) {
  Fields list;
  for (int i = 1; i <= count; ++i) {
    std::string item(prefix);
    item += std::to_string(i);
    list.push_back(item);
  }
  return list;
}

Fields defaults(int count) {
  Fields list;
  for (int i = 1; i <= count; ++i) {
    std::string name(i < 10 ? "Field0" : "Field");
    name += std::to_string(i);
    list.push_back(name);
  }
  return list;
}

Fields padded(Fields cells, std::size_t count) {
  cells.resize(count);
  return cells;
}

// The sources of the conversion's own cases, and a few that only reading shows.
std::vector<Source> sources() {
  const std::string longLabel(40, 'L');
  const std::string longLine(20549, 'x');
  const std::string wide(1500, 'w');
  // clang-format off
  return {
      {"a label line only", "Name,City\r\n", kFirstLine, false, {}, {"Name", "City"}, {}},
      {"a label line of 20 fields", numbered(20, "f", ",") + "\r\nv\r\n", kFirstLine, false, {},
       numberedList(20, "f"), {padded({"v"}, 20)}},
      {"a long label", longLabel + ",b\r\n1,2\r\n", kFirstLine, false, {}, {longLabel, "b"},
       {{"1", "2"}}},
      {"an empty first line", "\r\nx,y\r\n", kFirstLine, false, {}, {"Field01"}, {{"x"}}},
      {"an empty label among the first line's", "A,,C\r\n1,2,3\r\n", kFirstLine, false, {},
       {"A", "Field02", "C"}, {{"1", "2", "3"}}},
      {"labels at columns 1 and 3", "a,b,c,d\r\n", kGiven, false, {"One", "", "Three"},
       {"One", "Field02", "Three"}, {{"a", "b", "c"}}},
      {"given labels and a blank line 0", "\r\nx\r\n", kGiven, false, {"Only"}, {"Only"},
       {{""}, {"x"}}},
      {"25 used fields", numbered(25, "f", ",") + "\r\na\r\n", kNone, false, {}, defaults(20),
       {numberedList(20, "f"), padded({"a"}, 20)}},
      {"trailing empty fields", "a,,,\r\nb,c\r\n", kNone, false, {}, defaults(2),
       {{"a", ""}, {"b", "c"}}},
      {"a quoted empty field", "a,\"\"\r\n", kNone, false, {}, defaults(2), {{"a", ""}}},
      {"a line starting with a delimiter", "x\r\n,a\r\n", kNone, false, {}, defaults(2),
       {{"x", ""}, {"", "a"}}},
      {"short and long lines", "A,B,C\r\n1\r\n1,2,3,4,5\r\n", kFirstLine, false, {},
       {"A", "B", "C"}, {{"1", "", ""}, {"1", "2", "3"}}},
      {"blank lines in the middle", "a,b\r\n\r\n,,\r\nc,d\r\n", kNone, false, {}, defaults(2),
       {{"a", "b"}, {"", ""}, {"", ""}, {"c", "d"}}},
      {"blank lines skipped", "a,b\r\n\r\n,,\r\nc,d\r\n", kNone, true, {}, defaults(2),
       {{"a", "b"}, {"c", "d"}}},
      {"blank lines at the end", "a\r\n\r\n,,,\r\n\r\n", kNone, false, {}, defaults(1), {{"a"}}},
      {"only blank lines", "\r\n,,\r\n\r\n", kNone, false, {}, {}, {Fields{}}},
      {"only blank lines, skipped", "\r\n,,\r\n\r\n", kNone, true, {}, {}, {}},
      {"skipping with a label line", "H\r\n\r\nx\r\n,\r\ny\r\n\r\n", kFirstLine, true, {},
       {"H"}, {{"x"}, {"y"}}},
      {"a space is not blank", "a\r\n \r\n", kNone, true, {}, defaults(1), {{"a"}, {" "}}},
      {"a line longer than 20549 characters", longLine + "yz\r\n", kNone, false, {},
       defaults(1), {{longLine}, {"yz"}}},
      {"bare line feeds", "a,b\nc,d\n", kNone, false, {}, defaults(3), {{"a", "b\nc", "d"}}},
      {"a last line without a line end", "a\r\nb,c", kNone, false, {}, defaults(2),
       {{"a", ""}, {"b", "c"}}},
      {"a zero byte in a line", std::string("a,b\0c,d\r\ne\r\n", 12), kNone, false, {},
       defaults(2), {{"a", "b"}, {"e", ""}}},
      {"quoted fields", "\"a,b\",\"say \"\"hi\"\"\",\"q\"x,y\r\n", kNone, false, {},
       defaults(5), {{"a,b", "say \"hi\"", "q", "", "y"}}},
      {"blanks and Latin-1", " Caf\xE9 , x\r\n", kNone, false, {}, defaults(2),
       {{" Caf\xE9 ", " x"}}},
      {"labels and quoted fields",
       "Name,Company,Phone,Notes\r\n"
       "\"M\xFCller, Anna\",Caf\xE9 Nord,555-0101,\"Says \"\"hi\"\" twice\"\r\n"
       "Bob,,555-0102,\r\n",
       kFirstLine, false, {}, {"Name", "Company", "Phone", "Notes"},
       {{"M\xFCller, Anna", "Caf\xE9 Nord", "555-0101", "Says \"hi\" twice"},
        {"Bob", "", "555-0102", ""}}},
      {"ragged and blank lines", "a,b\r\n\r\n\"x,y\",,c,\r\n,,\r\n\r\n", kNone, false, {},
       defaults(3), {{"a", "b", ""}, {"", "", ""}, {"x,y", "", "c"}}},
      {"given labels with a gap", "Ann,x,Rome,extra\r\nBo\r\n", kGiven, false,
       {"Name", "", "City"}, {"Name", "Field02", "City"}, {{"Ann", "x", "Rome"}, {"Bo", "", ""}}},
      {"an empty source", "", kNone, false, {}, {}, {}},
      {"an empty source, given labels", "", kGiven, false, {"Name"}, {}, {}},
      {"an empty source, label line", "", kFirstLine, false, {}, {}, {}},
      {"cells longer than the reader gives", "a," + wide + ",b\r\n", kNone, false, {},
       defaults(3), {{"a", wide, "b"}}},
      {"bytes FF and lone carriage returns", "\xFF\xFE,a\rb,\r\r\n", kNone, false, {},
       defaults(3), {{"\xFF\xFE", "a\rb", "\r"}}},
  };
  // clang-format on
}

Fields cut(Fields cells, std::size_t longest) {
  for (std::string& c : cells) c.resize(std::min(c.size(), longest));
  return cells;
}

// Records as the reader gives them with count slots: cut to what it gives, padded or shortened
// to count cells.
Rows asRead(const Rows& rows, std::size_t count) {
  Rows out;
  for (const Fields& row : rows) out.push_back(padded(cut(row, kLongestText), count));
  return out;
}

class RoundTrip : public ::testing::Test {
 protected:
  void SetUp() override { QltDllReset(0); }
  void TearDown() override {
    QltDllImportClose();
    QltDllReset(0);
  }

  // Converts source into database.pdb with typical settings; gives the file's bytes.
  std::string convert(const Source& source, ConversionOptions& options) {
    const std::string csv = dir.write("source.csv", source.text);
    const int32_t job = QltDllPrep(csv.c_str());
    EXPECT_NE(job, 0);
    setSlot(options.outputPath, database);
    options.firstLineHasLabels = source.mode == kFirstLine ? 1 : 0;
    options.skipBlankLines = source.skipBlank ? 1 : 0;
    for (std::size_t i = 0; i < source.givenLabels.size(); ++i) {
      setSlot(options.fieldLabels[i], source.givenLabels[i]);
    }
    EXPECT_EQ(QltDllConv(job, &options), 0);
    return t::readFile(database);
  }

  static ConversionOptions typicalOptions() {
    ConversionOptions options;
    std::memset(&options, 0, sizeof options);
    setSlot(options.databaseName, "Round trip");
    for (auto& type : options.fieldTypes) setSlot(type, "T");
    for (auto& length : options.fieldLengths) setSlot(length, "80");
    return options;
  }

  t::ScratchDir dir;
  const std::string database = dir.path("database.pdb");
};

TEST_F(RoundTrip, EveryConvertedSourceReadsBackCellForCell) {
  for (const Source& source : sources()) {
    SCOPED_TRACE(source.what);
    ConversionOptions options = typicalOptions();
    const t::FileRecords held = t::fileRecords(convert(source, options));
    ASSERT_TRUE(held.labels.has_value());
    EXPECT_EQ(*held.labels, source.labels) << "the conversion wrote other labels";
    EXPECT_EQ(held.data, source.rows) << "the conversion wrote other records";

    ImportHeader header;
    ASSERT_EQ(QltDllImportOpen(database.c_str(), &header), 0);
    const int fields = static_cast<int>(source.labels.size());
    EXPECT_EQ(header.labelCount, fields);
    for (int i = 0; i < fields; ++i) {
      EXPECT_EQ(header.fieldLabels[i], source.labels[i].substr(0, 25)) << "label " << i + 1;
    }
    EXPECT_STREQ(header.databaseName, "Round trip");

    // Slots and packed buffers for exactly the database's fields, and for all 20.
    const std::size_t asked = static_cast<std::size_t>(std::max(fields, 1));
    EXPECT_EQ(t::readAllSlots(static_cast<int32_t>(asked)), asRead(source.rows, asked));
    EXPECT_EQ(t::readAllPacked(static_cast<int32_t>(asked)), asRead(source.rows, asked));
    EXPECT_EQ(t::readAllSlots(20), asRead(source.rows, 20));
    EXPECT_EQ(t::readAllPacked(20, 20 * 1025), asRead(source.rows, 20));
    EXPECT_EQ(QltDllImportClose(), 0);
  }
}

TEST_F(RoundTrip, TheHeaderAndTheWholeTypeTextsComeBack) {
  ConversionOptions options = typicalOptions();
  setSlot(options.infoText, "Line one\r\nLine two");
  setSlot(options.password, "secret");
  setSlot(options.fieldTypes[0], "Text");
  setSlot(options.fieldTypes[1], "Integer");
  setSlot(options.fieldLengths[0], "25");
  setSlot(options.fieldLengths[19], "999");
  const std::string csv = dir.write("source.csv", "Name,Phone\r\nAnn,1\r\n");
  const int32_t job = QltDllPrep(csv.c_str());
  const std::string data(1020, 'd');
  ASSERT_EQ(QltDllSetTypeData(job, 1, data.c_str()), 0);
  ASSERT_EQ(QltDllSetTypeData(job, 2, "max=9"), 0);
  setSlot(options.outputPath, database);
  options.firstLineHasLabels = 1;
  ASSERT_EQ(QltDllConv(job, &options), 0);
  const t::FileRecords held = t::fileRecords(t::readFile(database));
  ASSERT_TRUE(held.preferences && held.types && held.lengths);

  ImportHeader header;
  ASSERT_EQ(QltDllImportOpen(database.c_str(), &header), 0);
  EXPECT_STREQ(header.infoText, "Line one \nLine two");
  EXPECT_EQ(std::string(header.passwordDigest), held.preferences->at(1));
  EXPECT_FALSE(held.preferences->at(1).empty());
  EXPECT_EQ(std::string(header.fieldTypes[0]), "Textdddd");
  EXPECT_STREQ(header.fieldTypes[1], "Intemax=");
  EXPECT_STREQ(header.fieldLengths[0], "25");
  EXPECT_STREQ(header.fieldLengths[19], "999");
  ASSERT_EQ(held.types->size(), 20u);
  for (int32_t field = 1; field <= 20; ++field) {
    char whole[1025];
    ASSERT_EQ(QltDllGetOneFieldType(whole, sizeof whole, field), 0) << field;
    EXPECT_EQ(std::string(whole), held.types->at(field - 1)) << field;
  }
  char whole[1025];
  ASSERT_EQ(QltDllGetOneFieldType(whole, sizeof whole, 1), 0);
  EXPECT_EQ(std::string(whole), "Text" + data) << "type code and type data, 1024 characters";
  EXPECT_EQ(t::readAllSlots(2), (Rows{{"Ann", "1"}}));
}

}  // namespace
