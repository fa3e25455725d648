// Each source of the table of conversion cases checked against the whole file it must give, and
// how flags and a job's second conversion are taken.
#include "tests/convert/conversion_cases.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "api/quillet.h"
#include "tests/convert/conversion_fixture.h"

namespace {

using quillet::test::ConversionCase;
using quillet::test::ConversionTest;
using quillet::test::expectedBytes;
using quillet::test::ExpectedConversion;

class ConversionCases : public ConversionTest {};

TEST_F(ConversionCases, EachSourceGivesItsFieldsAndRecords) {
  for (const ConversionCase& c : quillet::test::conversionCases()) {
    SCOPED_TRACE(c.what);
    options = quillet::test::conversionOptions(outputPath);
    quillet::test::applyCase(c, options);
    ASSERT_EQ(convert(c.source), 0);
    ExpectedConversion e;
    e.labels = c.labels;
    e.rows = c.rows;
    EXPECT_EQ(output(), expectedBytes(e));
  }
}

// Flags are 16-bit: a value whose low byte is zero still means yes.
TEST_F(ConversionCases, AnyNonZeroFlagMeansYes) {
  for (const int16_t yes : {int16_t{1}, int16_t{0x100}, int16_t{-1}, int16_t{INT16_MIN}}) {
    SCOPED_TRACE(yes);
    options.firstLineHasLabels = yes;
    options.skipBlankLines = yes;
    options.backupFlag = yes;
    ASSERT_EQ(convert("A,B\r\n\r\nc,d\r\n"), 0);
    ExpectedConversion e;
    e.attributes = 0x0008;  // the backup attribute
    e.labels = {"A", "B"};
    e.rows = {{"c", "d"}};  // the blank line skipped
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
