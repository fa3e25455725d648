// What a conversion makes of the caller's settings: output names, texts read within their
// slots, the preferences, type and length records, the header's name and codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "api/job.h"
#include "api/quillet.h"
#include "tests/convert/conversion_fixture.h"
#include "tests/support/test_environment.h"

namespace {

namespace fs = std::filesystem;
using quillet::test::ConversionTest;
using quillet::test::expectedBytes;
using quillet::test::ExpectedConversion;
using quillet::test::filesIn;
using quillet::test::readFile;
using quillet::test::setSlot;

using ConversionOptionsTest = ConversionTest;

TEST_F(ConversionOptionsTest, TheOutputNameComesFromThePathGiven) {
  fs::create_directories(dir.root() / "my.data");
  struct Case {
    std::string given;
    std::string written;
  };
  const std::string folder = dir.root().string();
  const char sep = fs::path::preferred_separator;
  const Case cases[] = {
      {folder + sep + "list.csv", "list.pdb"},
      {folder + sep + "list", "list.pdb"},
      {folder + sep + "list.old.txt", "list.old.pdb"},
      {folder + sep + "my.data" + sep + "list", "my.data/list.pdb"},
      {folder + sep + "my.data" + sep + "list.csv", "my.data/list.pdb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    setSlot(options.outputPath, c.given);
    ASSERT_EQ(convert("a\r\n"), 0);
    EXPECT_TRUE(fs::exists(dir.root() / fs::path(c.written))) << c.written;
    EXPECT_FALSE(fs::exists(dir.root() / "my.pdb")) << "cut in the folder's name";
  }
}

TEST_F(ConversionOptionsTest, NoOutputPathWritesQuilletPdbInTheCurrentFolder) {
  quillet::test::ScratchDir work;
  quillet::test::ScopedCurrentFolder current(work.root());
  setSlot(options.outputPath, "");
  ASSERT_EQ(convert("a\r\n"), 0);
  EXPECT_EQ(filesIn(work.root()), std::vector<std::string>{"quillet.pdb"});

  setSlot(options.outputPath, ".");
  ASSERT_EQ(convert("a\r\n"), 0);
  EXPECT_EQ(filesIn(work.root()), (std::vector<std::string>{".pdb", "quillet.pdb"}));
}

TEST_F(ConversionOptionsTest, InfoTextLosesItsCarriageReturnsInTheCallersRecordToo) {
  setSlot(options.infoText, "one\r\ntwo\rthree\r\n");
  ASSERT_EQ(convert("a\r\n"), 0);
  EXPECT_STREQ(options.infoText, "one \ntwo three \n");
  ExpectedConversion e;
  e.labels = {"Field01"};
  e.rows = {{"a"}};
  e.preferences[0] = "one \ntwo three \n";
  EXPECT_EQ(output(), expectedBytes(e));
}

TEST_F(ConversionOptionsTest, PreferencesHoldInfoTextAndPasswordDigest) {
  struct Case {
    const char* info;
    const char* password;
    std::string field0, field1;
  };
  const Case cases[] = {
      {"", "", "", ""},
      {"notes", "", "notes", ""},
      {"", "a", "", "176991"},
      {"notes", "secret", "notes", "-2119948191"},
      {"", "caf\xE9", "", "2095125555"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.password);
    setSlot(options.infoText, c.info);
    setSlot(options.password, c.password);
    ASSERT_EQ(convert(""), 0);
    ExpectedConversion e;
    e.preferences[0] = c.field0;
    e.preferences[1] = c.field1;
    EXPECT_EQ(output(), expectedBytes(e));
  }
}

TEST_F(ConversionOptionsTest, TypeCodesKeepFourCharactersAndTypeDataFillsUpTo1024) {
  const int32_t job = prepare("");
  const std::string data(1024, 'd');
  ASSERT_EQ(QltDllSetTypeData(job, 1, data.c_str()), 0);
  ASSERT_EQ(QltDllSetTypeData(job, 2, "short"), 0);
  ASSERT_EQ(QltDllSetTypeData(job, 20, data.c_str()), 0);
  setSlot(options.fieldTypes[0], "Date");
  setSlot(options.fieldTypes[1], "Integer");
  setSlot(options.fieldTypes[19], "");
  setSlot(options.fieldLengths[4], "");
  setSlot(options.fieldLengths[5], "999");
  ASSERT_EQ(QltDllConv(job, &options), 0);
  ExpectedConversion e;
  e.types[0] = "Date" + std::string(1020, 'd');
  e.types[1] = "Inteshort";
  e.types[19] = data;
  e.lengths[4] = "";
  e.lengths[5] = "999";
  EXPECT_EQ(output(), expectedBytes(e));
}

TEST_F(ConversionOptionsTest, TheHeaderKeeps31CharactersOfTheName) {
  struct Case {
    std::string name;
    std::string kept;
  };
  const Case cases[] = {
      {"A", "A"},
      {std::string(31, 'n'), std::string(31, 'n')},
      {std::string(32, 'n'), std::string(31, 'n')},
      {"Caf\xE9 list", "Caf\xE9 list"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setSlot(options.databaseName, c.name);
    ASSERT_EQ(convert(""), 0);
    ExpectedConversion e;
    e.name = c.kept;
    EXPECT_EQ(output(), expectedBytes(e));
    EXPECT_EQ(output()[31], '\0') << "the name field ends with its zero";
  }
}

TEST_F(ConversionOptionsTest, TheJobsCreatorIsTheDatabasesTypeAndCreator) {
  sourcePath = dir.write("source.csv", "");
  const quillet::api::CreatedJob made = quillet::api::createJob(sourcePath.c_str(), "Abcd");
  ASSERT_NE(made.handle, 0);
  ASSERT_EQ(QltDllConv(made.handle, &options), 0);
  ExpectedConversion e;
  e.creator = "Abcd";
  EXPECT_EQ(output(), expectedBytes(e));
}

// Every text slot of the record filled to its last byte without a NUL: each is read as its
// first (width - 1) bytes. The record is a heap block of its exact size, so a read past its
// end is caught by the address sanitizer builds as well. The output path's 249 characters end
// in ".c" or not at all; the slot's last byte, where the NUL would stand, holds a full stop or
// another letter, so that a read of one byte too many would name another file.
TEST_F(ConversionOptionsTest, SlotsWithoutNulAreReadWithinTheirWidths) {
  struct Case {
    std::string source;
    quillet::test::Row row;  // the source's one record, in the first of the 20 fields
    char info;               // fills the info text
    char infoWritten;        // each of its 1024 bytes in the preferences
    std::string pathEnd;     // the end of the path's 249 characters
    char lastByte;           // the output path slot's 250th byte
  };
  const Case cases[] = {
      {"a\r\n", {"a"}, '\r', ' ', ".c", '.'},
      {"x,y\r\n", {"x", "y"}, 'i', 'i', "", 'X'},
  };
  const std::string folder = dir.root().string() + static_cast<char>(fs::path::preferred_separator);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    auto record = std::make_unique<ConversionOptions>();
    ConversionOptions& o = *record;
    std::memset(&o, 0, sizeof o);
    o.firstLineHasLabels = 0;
    std::memset(o.databaseName, 'N', sizeof o.databaseName);
    std::memset(o.userName, 'U', sizeof o.userName);
    for (auto& label : o.fieldLabels) std::memset(label, 'L', sizeof label);
    for (auto& type : o.fieldTypes) std::memset(type, 'T', sizeof type);
    for (auto& length : o.fieldLengths) std::memset(length, '9', sizeof length);
    std::memset(o.password, 'p', sizeof o.password);
    std::memset(o.infoText, c.info, sizeof o.infoText);
    const std::string stem = folder + std::string(249 - folder.size() - c.pathEnd.size(), 'o');
    std::string path = stem + c.pathEnd;
    ASSERT_EQ(path.size(), 249u);
    path += c.lastByte;
    std::memcpy(o.outputPath, path.data(), sizeof o.outputPath);

    ASSERT_EQ(convert(c.source, o), 0);
    EXPECT_EQ(QltDllLastError(), 0);
    const std::string written = stem + ".pdb";
    ExpectedConversion e;
    e.name = std::string(31, 'N');
    e.labels = std::vector<std::string>(20, std::string(25, 'L'));
    e.types = std::vector<std::string>(20, "TTTT");
    e.lengths = std::vector<std::string>(20, "999");
    e.preferences[0] = std::string(1024, c.infoWritten);
    e.preferences[1] = "-427392251";  // the digest of 25 p's
    e.rows = {quillet::test::Row(20)};
    std::copy(c.row.begin(), c.row.end(), e.rows[0].begin());
    EXPECT_EQ(readFile(written), expectedBytes(e));
    EXPECT_EQ(filesIn(dir.root()),
              (std::vector<std::string>{fs::path(written).filename().string(), "source.csv"}))
        << "the source and the database, no temporary file";
    EXPECT_EQ(o.infoText[1024], c.info) << "the info text's last byte is not part of it";
    EXPECT_EQ(o.infoText[1023], c.infoWritten);
    EXPECT_EQ(o.outputPath[QLT_OUTPUT_PATH_WIDTH - 1], c.lastByte);
    fs::remove(written);
  }
}

}  // namespace
