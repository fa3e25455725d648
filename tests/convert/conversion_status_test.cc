// Every result of QltDllConv but the install step's, what each leaves on disk, and the
// last-error cell.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "api/quillet.h"
#include "platform/temporary_file.h"
#include "tests/convert/conversion_fixture.h"

namespace {

namespace fs = std::filesystem;
using quillet::platform::File;
using quillet::test::ConversionTest;
using quillet::test::filesIn;
using quillet::test::readFile;
using quillet::test::setSlot;
using quillet::test::writeFile;

// Plain text rather than a real database, so a test that reads these exact bytes back knows that
// the conversion left the file alone.
const std::string kOldDatabase = "an older database";

class ConversionStatus : public ConversionTest {
 protected:
  // Leaves 6 in the last-error cell, as a caller's earlier failed append would.
  void leaveSixInLastError() {
    const int32_t job = QltDllPrep(dir.path("missing.csv").c_str());
    QltDllAppendFile(job, dir.write("extra.csv", "x").c_str());
    // A failed ASSERT here ends this helper but not the test that called it, which goes on to its
    // own checks.
    ASSERT_EQ(QltDllLastError(), QLT_APPEND_OPEN_SOURCE);
    // Without this the extra file would turn up in the folder listing that expectOldDatabaseOnly
    // compares name by name.
    fs::remove(dir.path("extra.csv"));
  }

  // The folder holds the source and the old database, exactly as they were: nothing was
  // written, no temporary file is left.
  void expectOldDatabaseOnly() {
    EXPECT_EQ(readFile(outputPath), kOldDatabase);
    EXPECT_EQ(filesIn(dir.root()), (std::vector<std::string>{"out.pdb", "source.csv"}));
  }
};

// Two handles are tried: 0, and one that was good until QltDllReset dropped its job. The options
// are the fixture's both times, so the code comes from the handle.
TEST_F(ConversionStatus, AHandleThatNamesNoJobGives2AndLeaves2InLastError) {
  EXPECT_EQ(QltDllConv(0, &options), QLT_CONV_NO_JOB);
  EXPECT_EQ(QltDllLastError(), QLT_CONV_NO_JOB);
  const int32_t job = prepare("a\r\n");
  QltDllReset(0);
  EXPECT_EQ(QltDllConv(job, &options), QLT_CONV_NO_JOB);
  EXPECT_EQ(QltDllLastError(), QLT_CONV_NO_JOB);
  EXPECT_FALSE(outputExists());
}

TEST_F(ConversionStatus, NoOptionsRecordIsNoDatabaseName) {
  EXPECT_EQ(QltDllConv(prepare("a\r\n"), nullptr), QLT_CONV_NO_NAME);
  EXPECT_EQ(QltDllLastError(), 0);
  // With both missing the result is the job's; with a good job, as above, a null record counts as
  // one without a name.
  EXPECT_EQ(QltDllConv(0, nullptr), QLT_CONV_NO_JOB) << "the job is looked for first";
}

TEST_F(ConversionStatus, ChecksComeInOrderAndTouchNothing) {
  writeFile(outputPath, kOldDatabase);
  struct Case {
    const char* what;
    bool name;
    bool source;
    int32_t result;
  };
  // The first row lacks both and expects the name's code, which fixes the order of the two checks.
  // The other rows lack one thing each.
  const Case cases[] = {
      {"no name, no source", false, false, QLT_CONV_NO_NAME},
      {"no name", false, true, QLT_CONV_NO_NAME},
      {"no source", true, false, QLT_CONV_SOURCE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setSlot(options.databaseName, c.name ? "Contacts" : "");
    const std::string source = c.source ? dir.write("source.csv", "a\r\n") : dir.path("none.csv");
    // The cell has to hold something other than 0 beforehand, or the 0 expected below would also
    // pass if the conversion left the cell alone.
    leaveSixInLastError();
    EXPECT_EQ(QltDllConv(QltDllPrep(source.c_str()), &options), c.result);
    EXPECT_EQ(QltDllLastError(), 0) << "only the install step stores a code";
    EXPECT_EQ(readFile(outputPath), kOldDatabase);
  }
}

TEST_F(ConversionStatus, ASourceThatCannotBeReadGivesMinus3) {
  // The path exists but is a folder, so the source fails in another way than the missing file of
  // the test above.
  fs::create_directories(dir.root() / "folder.csv");
  const int32_t job = QltDllPrep(dir.path("folder.csv").c_str());
  EXPECT_EQ(QltDllConv(job, &options), QLT_CONV_SOURCE);
  EXPECT_FALSE(outputExists()) << "no empty database for a source that was never read";
}

TEST_F(ConversionStatus, MoreThan20LabelsGiveMinus7AndWriteNothing) {
  std::string twenty;
  // Builds L1,L2 and so on to L20 with no comma at the end, so each suffix added below makes
  // exactly one label more.
  for (int i = 1; i <= 20; ++i) twenty += (i > 1 ? ",L" : "L") + std::to_string(i);
  options.firstLineHasLabels = 1;
  writeFile(outputPath, kOldDatabase);
  // The second line ends in a bare comma: its 21st label is empty, yet counts toward the limit
  // just as L21 does.
  for (const std::string& line : {twenty + ",L21", twenty + ","}) {
    SCOPED_TRACE(line);
    leaveSixInLastError();
    EXPECT_EQ(convert(line + "\r\na\r\n"), QLT_CONV_TOO_MANY_FIELDS);
    EXPECT_EQ(QltDllLastError(), 0);
    expectOldDatabaseOnly();
  }
  EXPECT_EQ(convert(twenty + "\r\na\r\n"), 0) << "20 labels are allowed";
}

// The format's record count is 16 bits: 65531 data records at most.
TEST_F(ConversionStatus, MoreThan65531RecordsGiveMinus5AndWriteNothing) {
  auto lines = [](std::size_t count, const char* line) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += line;
    return text;
  };
  writeFile(outputPath, kOldDatabase);
  leaveSixInLastError();
  // One record above the limit, so the refusal is tested right at the edge; 65531 records are
  // accepted further down.
  EXPECT_EQ(convert(lines(65532, "r\r\n")), QLT_CONV_TOO_MANY_RECORDS);
  EXPECT_EQ(QltDllLastError(), 0);
  expectOldDatabaseOnly();

  options.firstLineHasLabels = 1;
  EXPECT_EQ(convert("Label\r\n" + lines(65532, "r\r\n")), QLT_CONV_TOO_MANY_RECORDS);
  expectOldDatabaseOnly();

  // Blank lines that are skipped, or that trail, give no records and so count for nothing.
  options.firstLineHasLabels = 0;
  options.skipBlankLines = 1;
  // Each repeat is one record and one line of a lone comma, 131062 lines in all, plus an empty
  // line at the end.
  ASSERT_EQ(convert(lines(65531, "r\r\n,\r\n") + "\r\n"), 0);
  std::string file = output();
  // The record count is the two bytes at offset 76 of the header, high byte first. The database
  // holds 4 records besides the data, so 65531 + 4 = 65535, the largest value 16 bits can hold.
  EXPECT_EQ(quillet::test::bigEndianAt(file, 76, 2), 65535u) << "65531 data records";
  options.skipBlankLines = 0;
  // Skipping is off here, so it is their place at the end that keeps the 100 empty lines from
  // counting.
  ASSERT_EQ(convert(lines(65531, "r\r\n") + lines(100, "\r\n")), 0);
  file = output();
  EXPECT_EQ(quillet::test::bigEndianAt(file, 76, 2), 65535u);
}

TEST_F(ConversionStatus, AnOutputThatCannotBeCreatedGivesMinus6AndCreatesNothing) {
  writeFile(dir.path("plain-file"), "x");
  const char sep = static_cast<char>(fs::path::preferred_separator);
  // In turn: a folder that does not exist, two levels that do not, a path that ends in a separator
  // and so names no file, and a plain file used as a folder.
  const std::string cases[] = {
      dir.path("missing") + sep + "out.pdb",
      dir.path("missing") + sep + "deeper" + sep + "out.pdb",
      dir.path("missing") + sep,
      dir.path("plain-file") + sep + "out.pdb",
  };
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    setSlot(options.outputPath, path);
    // A conversion that gets as far as writing turns the carriage return into a space, as the
    // failing writes below show, so a kept one tells that it stopped earlier.
    setSlot(options.infoText, "kept\ras it is");
    EXPECT_EQ(convert("a\r\n"), QLT_CONV_OUTPUT);
    EXPECT_EQ(QltDllLastError(), 0);
    // The list also shows that the conversion did not create the missing folders.
    EXPECT_EQ(filesIn(dir.root()), (std::vector<std::string>{"plain-file", "source.csv"}));
    EXPECT_EQ(readFile(dir.path("plain-file")), "x");
    EXPECT_STREQ(options.infoText, "kept\ras it is") << "nothing was written";
  }
}

TEST_F(ConversionStatus, AFolderWhereTheOutputGoesStaysAndGivesMinus6) {
  fs::create_directories(outputPath);
  // A file inside makes the loss visible if the folder were emptied or replaced.
  writeFile(dir.path("out.pdb/inside"), "kept");
  EXPECT_EQ(convert("a\r\n"), QLT_CONV_OUTPUT);
  EXPECT_EQ(readFile(dir.path("out.pdb/inside")), "kept");
  EXPECT_EQ(filesIn(dir.root()), (std::vector<std::string>{"out.pdb", "source.csv"}));
}

// Temporary files made by creators of our own: one that can make none (a folder nobody may
// write to), one whose files refuse every write (a disk that fails).
File createNothing(const char*) { return File(); }
// The file is really made on disk, then reopened for reading: the conversion gets an open file and
// fails when it writes to it. That leaves a file behind which the conversion has to remove.
File createUnwritable(const char* path) {
  File::createNew(path).close();
  return File::openRead(path);
}

class FailingOutput : public ConversionStatus {
 protected:
  // The creator is a setting of the whole process. Restoring it here covers a test that a failed
  // ASSERT ends early; otherwise later tests would run with the failing creator.
  ~FailingOutput() override { quillet::platform::setNewFileCreator(previous); }
  void use(quillet::platform::NewFileCreator creator) {
    // There is room for one saved creator: a second call without a restore in between would save
    // the test's own creator as the one to go back to.
    previous = quillet::platform::setNewFileCreator(creator);
  }
  quillet::platform::NewFileCreator previous = nullptr;
};

TEST_F(FailingOutput, AFolderWhereNothingCanBeCreatedGivesMinus6) {
  writeFile(outputPath, kOldDatabase);
  use(createNothing);
  setSlot(options.infoText, "a\rb");
  EXPECT_EQ(convert("a\r\n"), QLT_CONV_OUTPUT);
  EXPECT_EQ(QltDllLastError(), 0);
  expectOldDatabaseOnly();
  EXPECT_STREQ(options.infoText, "a\rb") << "nothing was written, the record is as it was";
}

TEST_F(FailingOutput, AWriteThatFailsGivesMinus6AndLeavesTheOldDatabase) {
  // A source of 18 bytes and one of 540000, so that the failure is met with little output and with
  // a lot.
  for (const std::size_t lines : {std::size_t{1}, std::size_t{30000}}) {
    SCOPED_TRACE(lines);
    writeFile(outputPath, kOldDatabase);
    use(createUnwritable);
    std::string source;
    for (std::size_t i = 0; i < lines; ++i) source += "some,fields,here\r\n";
    setSlot(options.infoText, "a\rb");
    EXPECT_EQ(convert(source), QLT_CONV_OUTPUT);
    expectOldDatabaseOnly();
    EXPECT_STREQ(options.infoText, "a b")
        << "the records were read into a database, as far as it went";
    quillet::platform::setNewFileCreator(previous);

    // The second half has no older file to keep, so a failed conversion must leave nothing at all
    // at the output's name.
    fs::remove(outputPath);
    use(createUnwritable);
    EXPECT_EQ(convert(source), QLT_CONV_OUTPUT);
    EXPECT_EQ(filesIn(dir.root()), std::vector<std::string>{"source.csv"}) << "no partial database";
    quillet::platform::setNewFileCreator(previous);
  }
}

TEST_F(ConversionStatus, ANewDatabaseReplacesAnOlderOneWholly) {
  // Much longer than the new database, so old bytes left after its end would show in the
  // comparison.
  writeFile(outputPath, std::string(100000, 'o'));
  ASSERT_EQ(convert("a\r\n"), 0);
  quillet::test::ExpectedConversion e;
  e.labels = {"Field01"};
  e.rows = {{"a"}};
  EXPECT_EQ(output(), quillet::test::expectedBytes(e));
  EXPECT_EQ(filesIn(dir.root()), (std::vector<std::string>{"out.pdb", "source.csv"}));
}

}  // namespace
