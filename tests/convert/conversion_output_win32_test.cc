// How the output replaces an older file on Windows: files that are read-only or held open by
// another program stay as they are.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "api/quillet.h"
#include "platform/file.h"
#include "tests/convert/conversion_fixture.h"

namespace {

using quillet::test::ConversionTest;
using quillet::test::filesIn;
using quillet::test::readFile;
using quillet::test::writeFile;

const std::string kOldDatabase = "an older database";

using ConversionOutputWin32 = ConversionTest;

TEST_F(ConversionOutputWin32, AReadOnlyTargetGivesMinus6AndStays) {
  writeFile(outputPath, kOldDatabase);
  ASSERT_TRUE(SetFileAttributesA(outputPath.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(convert("a\r\n"), QLT_CONV_OUTPUT);
  ASSERT_TRUE(SetFileAttributesA(outputPath.c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(readFile(outputPath), kOldDatabase);
  EXPECT_EQ(filesIn(dir.root()), (std::vector<std::string>{"out.pdb", "source.csv"}));
}

TEST_F(ConversionOutputWin32, ATargetHeldByAnotherProgramGivesMinus6AndStays) {
  writeFile(outputPath, kOldDatabase);
  {
    quillet::platform::File held = quillet::platform::File::openExclusive(outputPath.c_str());
    ASSERT_TRUE(held.isOpen());
    EXPECT_EQ(convert("a\r\n"), QLT_CONV_OUTPUT);
  }
  EXPECT_EQ(readFile(outputPath), kOldDatabase);
  EXPECT_EQ(filesIn(dir.root()), (std::vector<std::string>{"out.pdb", "source.csv"}));
  EXPECT_EQ(convert("a\r\n"), 0) << "once it is let go";
  EXPECT_NE(readFile(outputPath), kOldDatabase);
}

}  // namespace
