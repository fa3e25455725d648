// Faults of the file system around a conversion that only POSIX systems arrange this way: a
// read-only database in the output's place, writes that fail part-way at the file-size limit,
// and a database name that leads to a device.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "api/quillet.h"
#include "tests/reliability/fault_fixture.h"
#include "tests/support/posix_faults.h"

namespace {

namespace fs = std::filesystem;
namespace t = quillet::test;

using t::kOldDatabase;
using t::manyLines;
using ConversionFaultsPosix = t::ConversionFaultTest;

// Converts in a child process as an ordinary user (root may write to read-only files).
int32_t convertAsOrdinaryUser(int32_t job, ConversionOptions& options) {
  return t::runUnprivileged([&] { return QltDllConv(job, &options); });
}

TEST_F(ConversionFaultsPosix, AReadOnlyDatabaseInTheOutputsPlaceStaysAndGivesMinus6) {
  t::writeFile(outputPath, kOldDatabase);
  ASSERT_EQ(chmod(outputPath.c_str(), 0444), 0);
  // The folder itself is open to everyone: only the read-only file stands in the way.
  ASSERT_EQ(chmod(dir.root().c_str(), 0777), 0);
  const int32_t job = prepare("a,b\r\n");
  EXPECT_EQ(convertAsOrdinaryUser(job, options), QLT_CONV_OUTPUT);
  expectOldDatabaseOnly();
  struct stat file;
  ASSERT_EQ(stat(outputPath.c_str(), &file), 0);
  EXPECT_EQ(file.st_mode & 0777, 0444u);
}

TEST_F(ConversionFaultsPosix, AWriteThatFailsPartWayLeavesTheOlderDatabaseAndNoTemporaryFile) {
  const std::string source = manyLines();
  for (const rlim_t limit : {rlim_t{0}, rlim_t{100}, rlim_t{70000}, rlim_t{200000}}) {
    SCOPED_TRACE(limit);
    t::writeFile(outputPath, kOldDatabase);
    const int32_t job = prepare(source);
    int32_t status;
    {
      t::FileSizeLimit lowered(limit);
      status = QltDllConv(job, &options);
    }
    EXPECT_EQ(status, QLT_CONV_OUTPUT);
    EXPECT_EQ(QltDllLastError(), 0);
    expectOldDatabaseOnly();

    fs::remove(outputPath);
    {
      t::FileSizeLimit lowered(limit);
      status = QltDllConv(job, &options);
    }
    EXPECT_EQ(status, QLT_CONV_OUTPUT);
    EXPECT_EQ(t::filesIn(dir.root()), std::vector<std::string>{"source.csv"})
        << "no partial database";
  }
  // With the limit gone the same job converts.
  EXPECT_EQ(QltDllConv(prepare(source), &options), 0);
}

TEST_F(ConversionFaultsPosix, ANameThatLeadsToADeviceIsLeftAloneAndGivesMinus6) {
  ASSERT_EQ(symlink("/dev/full", outputPath.c_str()), 0);
  EXPECT_EQ(convert("a,b\r\n"), QLT_CONV_OUTPUT);
  EXPECT_EQ(fs::read_symlink(outputPath), "/dev/full");
  EXPECT_EQ(t::filesIn(dir.root()), (std::vector<std::string>{"out.pdb", "source.csv"}));
}

}  // namespace
