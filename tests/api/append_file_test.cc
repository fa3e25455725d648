/*
 * Checks that appending a file to a job's source adds its bytes at the end and deletes the
 * appended file, and that a refused append changes neither file. SetUp writes a small source and
 * makes a job on it, which the tests then append to. The refusals come from bad arguments, from
 * files held open elsewhere and from a database the library itself is reading. The library's jobs
 * outlive a test, so they are reset before and after each one.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "api/quillet.h"
#include "platform/file.h"
#include "tests/support/scratch_dir.h"

namespace {

using quillet::test::readFile;

class AppendFile : public ::testing::Test {
 protected:
  void SetUp() override {
    QltDllReset(0);
    source = dir.write("source.csv", "a,b\r\n");
    job = QltDllPrep(source.c_str());
    // A fatal failure in SetUp keeps the test body from running, so the tests may rely on a live
    // job.
    ASSERT_NE(job, 0);
  }
  void TearDown() override { QltDllReset(0); }

  quillet::test::ScratchDir dir;
  std::string source;
  int32_t job = 0;
};

TEST_F(AppendFile, AppendsTheBytesAndDeletesTheAppendedFile) {
  const std::string extra = dir.write("extra.csv", "c,d\r\ne,f\r\n");
  EXPECT_EQ(QltDllAppendFile(job, extra.c_str()), 0);
  EXPECT_EQ(QltDllLastError(), 0);
  EXPECT_EQ(readFile(source), "a,b\r\nc,d\r\ne,f\r\n");
  EXPECT_FALSE(dir.exists("extra.csv"));
}

TEST_F(AppendFile, CopiesFilesLargerThanOneChunkWhole) {
  std::string big;
  // The lines come to 22,890 bytes, and no two are alike, so a chunk lost, repeated or out of
  // order would show in the comparison.
  for (int i = 0; i < 3000; ++i) big += std::to_string(i) + ",x\r\n";
  const std::string extra = dir.write("big.csv", big);
  EXPECT_EQ(QltDllAppendFile(job, extra.c_str()), 0);
  EXPECT_EQ(readFile(source), "a,b\r\n" + big);
}

TEST_F(AppendFile, AnEmptyFileLeavesTheSourceAsItWasAndIsDeleted) {
  const std::string extra = dir.write("empty.csv", "");
  EXPECT_EQ(QltDllAppendFile(job, extra.c_str()), 0);
  EXPECT_EQ(readFile(source), "a,b\r\n");
  EXPECT_FALSE(dir.exists("empty.csv"));
}

TEST_F(AppendFile, FailuresGiveTheirCodesAndChangeNothing) {
  const std::string extra = dir.write("extra.csv", "c\r\n");
  // A job can be made on a source that does not exist; the lack shows only when something is
  // appended to it.
  const int32_t orphan = QltDllPrep(dir.path("missing-source.csv").c_str());
  struct Case {
    const char* what;
    int32_t handle;
    std::string path;
    int expect;
  };
  // The first case breaks two rules at once, an empty path and a handle of 0, and the path's code
  // wins. Appending the source to itself is reported as a failure to open the source, not the file
  // to append.
  const Case cases[] = {
      {"empty path, whatever the handle", 0, "", QLT_APPEND_NO_PATH},
      {"empty path with a live job", job, "", QLT_APPEND_NO_PATH},
      {"no live job", job + 1000, extra, QLT_APPEND_NO_JOB},
      {"file to append does not exist", job, dir.path("nothing.csv"), QLT_APPEND_OPEN_FILE},
      {"the job's source does not exist", orphan, extra, QLT_APPEND_OPEN_SOURCE},
      {"the job's own source appended to itself", job, source, QLT_APPEND_OPEN_SOURCE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QltDllAppendFile(c.handle, c.path.c_str()), c.expect) << c.what;
    EXPECT_EQ(QltDllLastError(), c.expect) << c.what;
    EXPECT_EQ(readFile(source), "a,b\r\n") << c.what;
    EXPECT_EQ(readFile(extra), "c\r\n") << c.what;
  }
  EXPECT_EQ(QltDllAppendFile(job, nullptr), QLT_APPEND_NO_PATH);
}

TEST_F(AppendFile, AFileHeldExclusivelyElsewhereCannotBeAppended) {
  const std::string extra = dir.write("held.csv", "c\r\n");
  quillet::platform::File held = quillet::platform::File::openExclusive(extra.c_str());
  ASSERT_TRUE(held.isOpen());
  EXPECT_EQ(QltDllAppendFile(job, extra.c_str()), QLT_APPEND_OPEN_FILE);
  // The source is taken before the other file is let go, so the next append gets past the file to
  // append and fails on the source alone.
  quillet::platform::File heldSource = quillet::platform::File::openExclusive(source.c_str());
  held.close();
  EXPECT_EQ(QltDllAppendFile(job, extra.c_str()), QLT_APPEND_OPEN_SOURCE);
  heldSource.close();
  // Succeeds once both are released: the two refusals left the files whole and neither of them
  // held.
  EXPECT_EQ(QltDllAppendFile(job, extra.c_str()), 0);
  EXPECT_EQ(readFile(source), "a,b\r\nc\r\n");
}

TEST_F(AppendFile, AFileTheLibraryIsReadingCannotBeAppendedOrDeleted) {
  // A database open for reading, as the file to append and as the job's source.
  const std::string database = dir.path("open.pdb");
  const std::string databaseSource = dir.write("open.csv", "x\r\n");
  ConversionOptions options{};
  std::snprintf(options.databaseName, sizeof options.databaseName, "open");
  std::snprintf(options.outputPath, sizeof options.outputPath, "%s", database.c_str());
  ASSERT_EQ(QltDllConv(QltDllPrep(databaseSource.c_str()), &options), 0);
  const std::string bytes = readFile(database);
  const std::string extra = dir.write("extra.csv", "c\r\n");
  // This job has the database as its source, so the one open file is tried in both roles below,
  // each with its own code.
  const int32_t databaseJob = QltDllPrep(database.c_str());

  ImportHeader header;
  ASSERT_EQ(QltDllImportOpen(database.c_str(), &header), 0);
  EXPECT_EQ(QltDllAppendFile(job, database.c_str()), QLT_APPEND_OPEN_FILE);
  EXPECT_EQ(QltDllAppendFile(databaseJob, extra.c_str()), QLT_APPEND_OPEN_SOURCE);
  EXPECT_EQ(readFile(database), bytes);
  EXPECT_EQ(readFile(extra), "c\r\n");
  EXPECT_EQ(readFile(source), "a,b\r\n");
  QltDllImportClose();

  EXPECT_EQ(QltDllAppendFile(job, database.c_str()), 0) << "closed, it can be appended";
  EXPECT_FALSE(dir.exists("open.pdb"));
}

TEST_F(AppendFile, TheSameJobCanBeAppendedToManyTimes) {
  for (int i = 0; i < 3; ++i) {
    // Each round can write part.csv afresh because the append before it deleted the file.
    const std::string extra = dir.write("part.csv", std::to_string(i) + "\r\n");
    ASSERT_EQ(QltDllAppendFile(job, extra.c_str()), 0);
  }
  EXPECT_EQ(readFile(source), "a,b\r\n0\r\n1\r\n2\r\n");
}

}  // namespace
