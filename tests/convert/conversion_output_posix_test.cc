// How the output replaces an older file on POSIX: writes that fail part-way, symbolic links,
// permissions, and files or folders the converting user may not write.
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
#include "tests/convert/conversion_fixture.h"
#include "tests/support/posix_faults.h"

namespace {

namespace fs = std::filesystem;
using quillet::test::ConversionTest;
using quillet::test::FileSizeLimit;
using quillet::test::filesIn;
using quillet::test::readFile;
using quillet::test::setSlot;
using quillet::test::writeFile;

const std::string kOldDatabase = "an older database";

using ConversionOutputPosix = ConversionTest;

TEST_F(ConversionOutputPosix, AWriteThatFailsPartWayLeavesTheOlderDatabase) {
  std::string source;
  for (int i = 0; i < 20000; ++i) source += "a field,another field,and a third\r\n";
  prepare(source);  // written before the limit
  writeFile(outputPath, kOldDatabase);
  for (const rlim_t limit : {rlim_t{200}, rlim_t{100000}}) {
    SCOPED_TRACE(limit);
    const int32_t job = QltDllPrep(sourcePath.c_str());
    int32_t status;
    {
      FileSizeLimit small(limit);
      status = QltDllConv(job, &options);
    }
    EXPECT_EQ(status, QLT_CONV_OUTPUT);
    EXPECT_EQ(readFile(outputPath), kOldDatabase);
    EXPECT_EQ(filesIn(dir.root()), (std::vector<std::string>{"out.pdb", "source.csv"}));
  }
}

TEST_F(ConversionOutputPosix, ASymbolicLinkIsFollowedAndStays) {
  quillet::test::ScratchDir elsewhere;
  const std::string real = elsewhere.write("real.pdb", kOldDatabase);
  fs::create_symlink(real, outputPath);
  ASSERT_EQ(convert("a\r\n"), 0);
  EXPECT_TRUE(fs::is_symlink(outputPath));
  EXPECT_EQ(fs::read_symlink(outputPath), real);
  quillet::test::ExpectedConversion e;
  e.labels = {"Field01"};
  e.rows = {{"a"}};
  EXPECT_EQ(readFile(real), quillet::test::expectedBytes(e));
  EXPECT_EQ(filesIn(elsewhere.root()), std::vector<std::string>{"real.pdb"});
  EXPECT_EQ(filesIn(dir.root()), (std::vector<std::string>{"out.pdb", "source.csv"}));
}

TEST_F(ConversionOutputPosix, ALinkThatNamesNothingIsLeftAlone) {
  fs::create_symlink(dir.path("missing/real.pdb"), outputPath);
  EXPECT_EQ(convert("a\r\n"), QLT_CONV_OUTPUT);
  EXPECT_TRUE(fs::is_symlink(outputPath));
  EXPECT_EQ(filesIn(dir.root()), (std::vector<std::string>{"out.pdb", "source.csv"}));
}

TEST_F(ConversionOutputPosix, TheReplacedFileKeepsItsPermissions) {
  writeFile(outputPath, kOldDatabase);
  ASSERT_EQ(chmod(outputPath.c_str(), 0640), 0);
  ASSERT_EQ(convert("a\r\n"), 0);
  struct stat after;
  ASSERT_EQ(stat(outputPath.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_NE(readFile(outputPath), kOldDatabase);
}

// Converts source in a child process as a user without special rights; gives its result.
int32_t convertUnprivileged(const std::string& source, ConversionOptions& options) {
  return quillet::test::runUnprivileged([&] {
    QltDllReset(0);
    return QltDllConv(QltDllPrep(source.c_str()), &options);
  });
}

TEST_F(ConversionOutputPosix, AReadOnlyTargetOrFolderGivesMinus6AndStays) {
  const std::string source = dir.write("source.csv", "a\r\n");
  fs::permissions(dir.root(), fs::perms::all);  // anyone may create files here
  ASSERT_EQ(chmod(source.c_str(), 0644), 0);

  writeFile(outputPath, kOldDatabase);
  ASSERT_EQ(chmod(outputPath.c_str(), 0444), 0);
  EXPECT_EQ(convertUnprivileged(source, options), QLT_CONV_OUTPUT) << "read-only file";
  EXPECT_EQ(readFile(outputPath), kOldDatabase);
  EXPECT_EQ(filesIn(dir.root()), (std::vector<std::string>{"out.pdb", "source.csv"}));

  ASSERT_EQ(chmod(outputPath.c_str(), 0666), 0);
  EXPECT_EQ(convertUnprivileged(source, options), 0) << "writable file in a writable folder";
  EXPECT_NE(readFile(outputPath), kOldDatabase);

  fs::create_directories(dir.root() / "locked");
  const std::string locked = dir.path("locked/out.pdb");
  setSlot(options.outputPath, locked);
  ASSERT_EQ(chmod(dir.path("locked").c_str(), 0555), 0);
  EXPECT_EQ(convertUnprivileged(source, options), QLT_CONV_OUTPUT) << "read-only folder";
  EXPECT_TRUE(filesIn(dir.root() / "locked").empty());
}

}  // namespace
