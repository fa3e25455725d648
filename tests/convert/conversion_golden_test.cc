// Whole database files for a few representative sources, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "api/quillet.h"
#include "tests/convert/conversion_fixture.h"
#include "tests/format/file_bytes.h"

namespace {

using quillet::test::bigEndianAt;
using quillet::test::ConversionTest;
using quillet::test::expectedBytes;
using quillet::test::ExpectedConversion;
using quillet::test::setSlot;

using Golden = ConversionTest;

// Turns on many settings at once, so that the header, the preferences, types and lengths records
// and the data records all differ from their defaults in one file.
TEST_F(Golden, LabelLineQuotedFieldsAndEverySetting) {
  const int32_t job = prepare(
      "Name,Company,Phone,Notes\r\n"
      "\"M\xFCller, Anna\",Caf\xE9 Nord,555-0101,\"Says \"\"hi\"\" twice\"\r\n"
      "Bob,,555-0102,\r\n");
  // Type data belongs to the job, not to the options, so it has to be set between preparing and
  // converting. Fields count from 1 here, while the option slots count from 0.
  ASSERT_EQ(QltDllSetTypeData(job, 1, "max=40"), 0);
  options.firstLineHasLabels = 1;
  options.backupFlag = 1;
  setSlot(options.infoText, "Line one\r\nLine two");
  setSlot(options.password, "secret");
  setSlot(options.fieldTypes[0], "Text1234");
  setSlot(options.fieldTypes[2], "I");
  setSlot(options.fieldLengths[0], "25");
  ASSERT_EQ(QltDllConv(job, &options), 0);

  ExpectedConversion e;
  e.attributes = 0x0008;
  e.labels = {"Name", "Company", "Phone", "Notes"};
  // Each carriage return becomes a space and the line feed stays, so the text keeps its length.
  e.preferences[0] = "Line one \nLine two";
  e.preferences[1] = "-2119948191";
  // Four characters of the type code are kept, then the job's type data follows: "Text1234" and
  // "max=40" give "Textmax=40".
  e.types[0] = "Textmax=40";
  e.types[2] = "I";
  e.lengths[0] = "25";
  e.rows = {{"M\xFCller, Anna", "Caf\xE9 Nord", "555-0101", "Says \"hi\" twice"},
            {"Bob", "", "555-0102", ""}};
  EXPECT_EQ(output(), expectedBytes(e));
  EXPECT_STREQ(options.infoText, "Line one \nLine two") << "the caller's record shows the change";
}

TEST_F(Golden, NoLabelsRaggedLinesAndBlankLines) {
  ASSERT_EQ(convert("a,b\r\n"
                    "\r\n"
                    "\"x,y\",,c,\r\n"
                    ",,\r\n"
                    "\r\n"),
            0);
  // The fourth field of the third line is empty, so the table has 3 fields. The blank line in the
  // middle stays as a record; the two at the end are dropped.
  ExpectedConversion e;
  e.labels = {"Field01", "Field02", "Field03"};
  e.rows = {{"a", "b", ""}, {"", "", ""}, {"x,y", "", "c"}};
  EXPECT_EQ(output(), expectedBytes(e));
}

TEST_F(Golden, GivenLabelsWithAGap) {
  setSlot(options.fieldLabels[0], "Name");
  setSlot(options.fieldLabels[2], "City");
  ASSERT_EQ(convert("Ann,x,Rome,extra\r\nBo\r\n"), 0);
  ExpectedConversion e;
  e.labels = {"Name", "Field02", "City"};
  e.rows = {{"Ann", "x", "Rome"}, {"Bo", "", ""}};
  EXPECT_EQ(output(), expectedBytes(e));
}

TEST_F(Golden, AnEmptySourceInEveryLabelMode) {
  struct Mode {
    const char* name;
    bool firstLine;
    const char* givenLabel;
  };
  for (const Mode& mode :
       {Mode{"none", false, ""}, Mode{"first line", true, ""}, Mode{"given", false, "Name"}}) {
    SCOPED_TRACE(mode.name);
    options.firstLineHasLabels = mode.firstLine ? 1 : 0;
    // The slot is cleared before the copy, so an empty label really means none given, even though
    // the passes share one options record.
    setSlot(options.fieldLabels[0], mode.givenLabel);
    ASSERT_EQ(convert(""), 0);
    const std::string file = output();
    // The default expectation has no labels and no rows: a source without lines gives no field,
    // even where a label was given.
    EXPECT_EQ(file, expectedBytes(ExpectedConversion{}));
    // The layout of a database without data records, read straight off the bytes.
    ASSERT_EQ(file.size(), 540u + 8 + 48 + 68 + 88);
    EXPECT_EQ(bigEndianAt(file, 76, 2), 4u) << "record count";
    EXPECT_EQ(bigEndianAt(file, 68, 4), 4u) << "unique-ID seed";
    // The 78 header bytes, four 8-byte record entries and 2 bytes of padding make 112.
    EXPECT_EQ(bigEndianAt(file, 52, 4), 112u) << "application-info offset";
    EXPECT_EQ(bigEndianAt(file, 78, 4), 540u) << "field labels record";
    EXPECT_EQ(file.substr(60, 8), "Qlt1Qlt1");
    // The length is passed because the literal holds zero bytes, at which the string would
    // otherwise end.
    EXPECT_EQ(file.substr(540, 8), std::string("\xFF\xFF\xFF\x01\xFF\x00\x00\xFF", 8));
  }
}

}  // namespace
