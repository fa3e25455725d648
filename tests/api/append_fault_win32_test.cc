// Appends whose writes fail part-way, arranged under Wine with Linux's file-size limit.
#include <gtest/gtest.h>

#include <string>

#include "api/quillet.h"
#include "tests/api/append_fault_job.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/wine_faults.h"

namespace {

using quillet::test::WineFileSizeLimit;

TEST(AppendFault, AWriteThatFailsPartWayLeavesTheSourceAsItWasAndKeepsTheOtherFile) {
  if (!WineFileSizeLimit::underWine()) GTEST_SKIP() << "arranged only under Wine";
  quillet::test::AppendFaultJob append;
  ASSERT_NE(append.job, 0);
  {
    WineFileSizeLimit limit(10000);  // the first chunks fit, a later one does not
    ASSERT_TRUE(limit.set());
    EXPECT_EQ(QltDllAppendFile(append.job, append.extra.c_str()), QLT_APPEND_WRITE);
  }
  EXPECT_EQ(QltDllLastError(), QLT_APPEND_WRITE);
  append.expectBothUntouched();
}

}  // namespace
