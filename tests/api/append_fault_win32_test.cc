// Appends whose writes fail part-way, arranged under Wine with Linux's file-size limit.
#include <gtest/gtest.h>

#include <string>

#include "api/quillet.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/wine_faults.h"

namespace {

using quillet::test::readFile;
using quillet::test::WineFileSizeLimit;

TEST(AppendFault, AWriteThatFailsPartWayLeavesTheSourceAsItWasAndKeepsTheOtherFile) {
  if (!WineFileSizeLimit::underWine()) GTEST_SKIP() << "arranged only under Wine";
  quillet::test::ScratchDir dir;
  const std::string original = "a,b\r\n";
  const std::string source = dir.write("source.csv", original);
  const std::string extra = dir.write("extra.csv", std::string(20000, 'x'));
  QltDllReset(0);
  const int32_t job = QltDllPrep(source.c_str());
  ASSERT_NE(job, 0);
  {
    WineFileSizeLimit limit(10000);  // the first chunks fit, a later one does not
    ASSERT_TRUE(limit.set());
    EXPECT_EQ(QltDllAppendFile(job, extra.c_str()), QLT_APPEND_WRITE);
  }
  EXPECT_EQ(QltDllLastError(), QLT_APPEND_WRITE);
  EXPECT_EQ(readFile(source), original) << "no half-appended source";
  EXPECT_EQ(readFile(extra).size(), 20000u) << "the file to append is kept";
  QltDllReset(0);
}

}  // namespace
