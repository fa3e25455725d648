// Appends whose writes fail part-way, arranged on POSIX with a file-size limit or a device.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <string>

#include "api/quillet.h"
#include "tests/support/posix_faults.h"
#include "tests/support/scratch_dir.h"

namespace {

using quillet::test::FileSizeLimit;
using quillet::test::readFile;

TEST(AppendFault, AWriteThatFailsPartWayLeavesTheSourceAsItWasAndKeepsTheOtherFile) {
  quillet::test::ScratchDir dir;
  const std::string original = "a,b\r\n";
  const std::string source = dir.write("source.csv", original);
  const std::string extra = dir.write("extra.csv", std::string(20000, 'x'));
  QltDllReset(0);
  const int32_t job = QltDllPrep(source.c_str());
  {
    FileSizeLimit limit(10000);  // the first chunks fit, a later one does not
    EXPECT_EQ(QltDllAppendFile(job, extra.c_str()), QLT_APPEND_WRITE);
  }
  EXPECT_EQ(QltDllLastError(), QLT_APPEND_WRITE);
  EXPECT_EQ(readFile(source), original) << "no half-appended source";
  EXPECT_EQ(readFile(extra).size(), 20000u) << "the file to append is kept";
  QltDllReset(0);
}

TEST(AppendFault, AWriteBeyondTheFileSizeLimitNeverEndsTheProgramHalfAppended) {
  // SIGXFSZ keeps its default action, which ends a program that writes beyond the limit.
  quillet::test::ScratchDir dir;
  const std::string original = "a,b\r\n";
  const std::string source = dir.write("source.csv", original);
  const std::string extra = dir.write("extra.csv", std::string(20000, 'x'));
  QltDllReset(0);
  const int32_t job = QltDllPrep(source.c_str());
  const int32_t status = quillet::test::runInChild([&] {
    return quillet::test::lowerFileSizeLimit(10000) ? QltDllAppendFile(job, extra.c_str()) : -100;
  });
  EXPECT_EQ(status, QLT_APPEND_WRITE);
  EXPECT_EQ(readFile(source), original) << "no half-appended source";
  EXPECT_EQ(readFile(extra).size(), 20000u) << "the file to append is kept";
  QltDllReset(0);
}

TEST(AppendFault, AnUnwritableDeviceAsSourceGivesCode7) {
  quillet::test::ScratchDir dir;
  const std::string extra = dir.write("extra.csv", "c\r\n");
  QltDllReset(0);
  const int32_t job = QltDllPrep("/dev/full");
  EXPECT_EQ(QltDllAppendFile(job, extra.c_str()), QLT_APPEND_WRITE);
  EXPECT_EQ(readFile(extra), "c\r\n");
  QltDllReset(0);
}

}  // namespace
