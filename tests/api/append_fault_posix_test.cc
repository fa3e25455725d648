// Appends whose writes fail part-way, arranged on POSIX with a file-size limit.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <string>

#include "api/quillet.h"
#include "tests/api/append_fault_job.h"
#include "tests/support/posix_faults.h"
#include "tests/support/scratch_dir.h"

namespace {

using quillet::test::FileSizeLimit;
using quillet::test::readFile;

TEST(AppendFault, AWriteThatFailsPartWayLeavesTheSourceAsItWasAndKeepsTheOtherFile) {
  quillet::test::AppendFaultJob append;
  {
    FileSizeLimit limit(10000);  // the first chunks fit, a later one does not
    EXPECT_EQ(QltDllAppendFile(append.job, append.extra.c_str()), QLT_APPEND_WRITE);
  }
  EXPECT_EQ(QltDllLastError(), QLT_APPEND_WRITE);
  append.expectBothUntouched();
}

TEST(AppendFault, AWriteBeyondTheFileSizeLimitNeverEndsTheProgramHalfAppended) {
  // SIGXFSZ keeps its default action, which ends a program that writes beyond the limit.
  quillet::test::AppendFaultJob append;
  const int32_t status = quillet::test::runInChild([&] {
    return quillet::test::lowerFileSizeLimit(10000)
               ? QltDllAppendFile(append.job, append.extra.c_str())
               : -100;
  });
  EXPECT_EQ(status, QLT_APPEND_WRITE);
  append.expectBothUntouched();
}

}  // namespace
