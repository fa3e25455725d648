/*
 * Checks how buildJavaOptions fills a ConversionOptions record from a user name and a second text
 * that lands in both databaseName and outputPath. One test compares the whole record with one
 * built by hand; the others pass texts too long for their fields and texts with bytes above 0x7F.
 */
#include "java/java_options.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using quillet::java::buildJavaOptions;

// Every byte that no text covers must be zero: compare against a record built by hand.
TEST(JavaOptions, TheRecordHoldsTheFixedSettingsAndTheTwoTexts) {
  ConversionOptions built;
  std::memset(&built, 0xAB, sizeof built);  // stale bytes must not survive
  buildJavaOptions(built, "Ann", "Shop list");

  ConversionOptions expected;
  // The memcmp below sees padding bytes too, so the whole record is cleared first; the zeros also
  // end the texts, which are copied without their NUL.
  std::memset(&expected, 0, sizeof expected);
  expected.installAfter = 1;
  for (int i = 0; i < 20; ++i) {
    const std::string label = "field" + std::to_string(i);
    std::memcpy(expected.fieldLabels[i], label.c_str(), label.size());
    expected.fieldTypes[i][0] = 't';
    std::memcpy(expected.fieldLengths[i], "80", 2);
  }
  std::memcpy(expected.infoText, "created by QuilletExport java class", 35);
  std::memcpy(expected.databaseName, "Shop list", 9);
  std::memcpy(expected.outputPath, "Shop list", 9);
  std::memcpy(expected.userName, "Ann", 3);

  EXPECT_EQ(std::memcmp(&built, &expected, sizeof built), 0);
  EXPECT_STREQ(built.fieldLabels[19], "field19");
  EXPECT_EQ(built.firstLineHasLabels, 0);
  EXPECT_EQ(built.password[0], '\0');
}

TEST(JavaOptions, LongTextsAreCutToTheirFieldsAndSpillIntoNothing) {
  const std::string name(300, 'n');
  const std::string user(80, 'u');
  ConversionOptions built;
  buildJavaOptions(built, user.c_str(), name.c_str());
  // The limits leave out the closing NUL: of the same 300 bytes, 32 stay here and 249 in
  // outputPath.
  EXPECT_EQ(std::string(built.databaseName), name.substr(0, 32));
  EXPECT_EQ(std::string(built.userName), user.substr(0, 50));
  EXPECT_EQ(std::string(built.outputPath), name.substr(0, 249));
  EXPECT_STREQ(built.fieldLabels[0], "field0") << "the name did not run into the labels";
  EXPECT_EQ(built.password[0], '\0') << "the labels did not run into the password";
}

TEST(JavaOptions, NonAsciiTextsPassAsTheirBytes) {
  ConversionOptions built;
  // In UTF-8 the last letter of each text takes two bytes, and both must arrive unconverted.
  buildJavaOptions(built, "Jos\xC3\xA9", "caf\xC3\xA9");
  EXPECT_STREQ(built.userName, "Jos\xC3\xA9");
  EXPECT_STREQ(built.databaseName, "caf\xC3\xA9");
}

}  // namespace
