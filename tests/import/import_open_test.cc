// Opening a database: the header record, the special records and every refusal.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "api/last_error.h"
#include "api/quillet.h"
#include "import/import_state.h"
#include "tests/import/database_files.h"
#include "tests/support/scratch_dir.h"

namespace {

using quillet::reader::importState;
using quillet::test::body;
using quillet::test::bodyWithIndexes;
using quillet::test::Fields;
using quillet::test::RawDatabase;
using quillet::test::rawFile;
using quillet::test::Table;
namespace t = quillet::test;

// Differs from NUL, so a byte the reader emptied can be told from one it never wrote.
constexpr char kFill = '\x5A';

// The four special records as the conversion writes them, with one data record.
RawDatabase soundRaw() {
  // The tests below rely on this order and number: loops over records 0 to 3 reach the special
  // ones, and cuts such as 78 + 8 * 5 count on five list entries.
  RawDatabase db;
  db.records = {{t::kLabels, body({"Name", "City"})},
                {t::kPreferences, body(Fields{"info", "-42"})},
                {t::kTypes, body({"T", "D"})},
                {t::kLengths, body({"10", "8"})},
                {t::kData, body({"Ann", "Rome"})}};
  return db;
}

// The reader keeps its open database in the global importState, so the tests share it and each
// must leave it closed. TearDown runs before the members are destroyed, which means the file is
// closed before dir goes away.
class ImportOpen : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(&header, kFill, sizeof header);
    // An arbitrary mark that TearDown looks for again; a reader that set or cleared the cell would
    // replace it.
    quillet::lastError = 4711;
  }
  void TearDown() override {
    // Closing comes before the check, so the close call is held to the same rule as the calls in
    // the test.
    QltDllImportClose();
    EXPECT_EQ(quillet::lastError, 4711) << "the reader never changes the last-error cell";
  }

  std::string file(const std::string& bytes) { return dir.write("db.pdb", bytes); }
  std::int32_t open(const std::string& bytes) {
    return QltDllImportOpen(file(bytes).c_str(), &header);
  }
  // Writes under another name than file() does, so a table and a raw file can exist side by side.
  // A failed write is reported with ADD_FAILURE because ASSERT needs a function returning void;
  // the open is then tried anyway.
  std::int32_t openTable(const Table& table) {
    const std::string path = dir.path("table.pdb");
    if (!t::writeTable(path, table)) ADD_FAILURE() << "cannot write " << path;
    return QltDllImportOpen(path.c_str(), &header);
  }

  // The empty state has -1 for each record index, since 0 is a valid list entry, but 0 for the
  // type text positions, since offset 0 lies in the header and no type text can start there.
  static bool stateIsEmpty() {
    bool positionsZero = true;
    for (std::int64_t p : importState.typeTextPositions) positionsZero = positionsZero && p == 0;
    return !importState.file.isOpen() && importState.entryCount == 0 &&
           importState.labelsIndex == -1 && importState.firstDataIndex == -1 &&
           importState.preferencesIndex == -1 && importState.typesIndex == -1 &&
           importState.lengthsIndex == -1 && importState.currentIndex == -1 && positionsZero;
  }
  // Means something only when header was filled with kFill right before the call under test. It
  // compares raw bytes, so writes into padding or behind a text's NUL count as well.
  bool headerUntouched() const {
    const auto* bytes = reinterpret_cast<const char*>(&header);
    for (std::size_t i = 0; i < sizeof header; ++i) {
      if (bytes[i] != kFill) return false;
    }
    return true;
  }

  quillet::test::ScratchDir dir;
  ImportHeader header;
};

TEST_F(ImportOpen, ASoundDatabaseFillsEveryHeaderField) {
  Table table;
  table.name = "Addresses";
  table.labels = {"Name", "City", "Born"};
  table.info = "Friends and family";
  table.digest = "-1234567";
  table.types = Fields(20, "T");
  // One type and one length differ from the rest, so a value landing in the wrong slot shows up.
  table.types[2] = "D";
  table.lengths = Fields(20, "20");
  table.lengths[2] = "8";
  table.rows = {{"Ann", "Rome", "1970"}};
  ASSERT_EQ(openTable(table), 0);
  EXPECT_EQ(header.labelCount, 3);
  EXPECT_STREQ(header.databaseName, "Addresses");
  EXPECT_STREQ(header.fieldLabels[0], "Name");
  EXPECT_STREQ(header.fieldLabels[1], "City");
  EXPECT_STREQ(header.fieldLabels[2], "Born");
  for (int i = 3; i < 20; ++i) EXPECT_STREQ(header.fieldLabels[i], "") << i;
  EXPECT_STREQ(header.fieldTypes[0], "T");
  EXPECT_STREQ(header.fieldTypes[2], "D");
  EXPECT_STREQ(header.fieldTypes[19], "T");
  EXPECT_STREQ(header.fieldLengths[1], "20");
  EXPECT_STREQ(header.fieldLengths[2], "8");
  EXPECT_STREQ(header.passwordDigest, "-1234567");
  EXPECT_STREQ(header.infoText, "Friends and family");
  EXPECT_TRUE(importState.file.isOpen());
  // writeTable lays down labels, preferences, types and lengths before the rows, so four special
  // records and one row give five entries, with the data record at index 4.
  EXPECT_EQ(importState.entryCount, 5);
  EXPECT_EQ(importState.labelsIndex, 0);
  EXPECT_EQ(importState.preferencesIndex, 1);
  EXPECT_EQ(importState.typesIndex, 2);
  EXPECT_EQ(importState.lengthsIndex, 3);
  EXPECT_EQ(importState.firstDataIndex, 4);
  // Opening finds the first data record but does not step onto it; -1 means no record has been
  // read yet.
  EXPECT_EQ(importState.currentIndex, -1);
  EXPECT_EQ(QltDllImportClose(), 0);
  EXPECT_TRUE(stateIsEmpty());
}

TEST_F(ImportOpen, SlotsKeepTheBytesAfterTheirNul) {
  ASSERT_EQ(open(rawFile(soundRaw())), 0);
  // The explicit length takes in the bytes behind the NUL: 4 characters, 1 NUL and 21 fill bytes
  // make up the 26-byte slot.
  EXPECT_EQ(std::string(header.fieldLabels[0], 26),
            "Name" + std::string(1, '\0') + std::string(21, kFill));
  EXPECT_EQ(std::string(header.fieldLabels[2], 2), std::string(1, '\0') + kFill)
      << "an absent label only gets its first byte emptied";
  // The text "info" takes bytes 0 to 3 and its NUL byte 4, so byte 5 is the first that must keep
  // its fill.
  EXPECT_EQ(header.infoText[5], kFill);
  EXPECT_EQ(std::string(header.databaseName, 33), "Raw" + std::string(30, '\0'))
      << "the name is zero-filled all through";
}

TEST_F(ImportOpen, RefusedFilesGiveTheirCodeLeaveTheHeaderAloneAndNothingOpen) {
  std::string sound = rawFile(soundRaw());
  RawDatabase otherCreator = soundRaw();
  otherCreator.creator = "Qlt2";
  RawDatabase zeroCount = soundRaw();
  zeroCount.recordCount = 0;
  RawDatabase zeroCountOtherCreator = zeroCount;
  // Differs from the accepted creator only in the case of one letter, so the comparison must be
  // exact. With the count at 0 as well, the expected creator code shows that the creator is
  // checked before the count.
  zeroCountOtherCreator.creator = "qlt1";
  RawDatabase countBeyondList = soundRaw();
  // A list of 65535 entries would need 78 + 8 * 65535 = 524358 bytes, far more than this file has.
  countBeyondList.recordCount = 65535;
  struct Case {
    const char* what;
    std::string bytes;
    std::int32_t code;
  };
  // The size check comes first and needs 80 bytes, the header and two more. From there the list
  // decides: five entries end at 78 + 8 * 5 = 118, so 80, 99 and 117 bytes are all too few, the
  // last by a single byte.
  const Case cases[] = {
      {"an empty file", "", QLT_OPEN_SHORT},
      {"79 bytes", sound.substr(0, 79), QLT_OPEN_SHORT},
      {"a header without the two bytes after it", sound.substr(0, 78), QLT_OPEN_SHORT},
      {"another creator", rawFile(otherCreator), QLT_OPEN_CREATOR},
      {"record count 0", rawFile(zeroCount), QLT_OPEN_SHORT},
      {"record count 0 and another creator", rawFile(zeroCountOtherCreator), QLT_OPEN_CREATOR},
      {"80 bytes with five records", sound.substr(0, 80), QLT_OPEN_LIST},
      {"a list cut inside its third entry", sound.substr(0, 78 + 8 * 2 + 5), QLT_OPEN_LIST},
      {"a list cut inside its last entry", sound.substr(0, 78 + 8 * 5 - 1), QLT_OPEN_LIST},
      {"a record count beyond the list", rawFile(countBeyondList), QLT_OPEN_LIST},
  };
  for (const Case& c : cases) {
    // Each refusal also closes the database opened before it.
    ASSERT_EQ(QltDllImportOpen(file(sound).c_str(), &header), 0) << c.what;
    // The successful open just above wrote into header, so it is filled again before the refusal
    // is tried.
    std::memset(&header, kFill, sizeof header);
    EXPECT_EQ(open(c.bytes), c.code) << c.what;
    EXPECT_TRUE(headerUntouched()) << c.what;
    EXPECT_TRUE(stateIsEmpty()) << c.what;
  }
  // Neither of these can be expressed as file contents, so they go to the open call by path and
  // expect the code for a file that cannot be opened.
  for (const std::string& path : {dir.path("missing.pdb"), dir.root().string()}) {
    SCOPED_TRACE(path);  // a missing file, a folder
    ASSERT_EQ(QltDllImportOpen(file(sound).c_str(), &header), 0);
    std::memset(&header, kFill, sizeof header);
    EXPECT_EQ(QltDllImportOpen(path.c_str(), &header), QLT_OPEN_FILE);
    EXPECT_TRUE(headerUntouched());
    EXPECT_TRUE(stateIsEmpty());
  }
}

TEST_F(ImportOpen, OnlyTheCreatorIsCheckedNotTheType) {
  RawDatabase db = soundRaw();
  db.type = "DATA";
  EXPECT_EQ(open(rawFile(db)), 0);
  RawDatabase exactlyTheList = soundRaw();
  exactlyTheList.records.clear();
  // The offset points far beyond the end, yet the open succeeds: a data record's offset is no
  // ground for refusal at this stage.
  exactlyTheList.records.push_back({t::kData, body({"x"}), 0xFFFFFFF0u});
  // Keeps 86 bytes, the header and its single entry. That passes the 80-byte check although the
  // two bytes after the list and everything behind them are gone.
  EXPECT_EQ(open(rawFile(exactlyTheList).substr(0, 78 + 8)), 0)
      << "a list that ends the file is whole";
}

TEST_F(ImportOpen, MissingOrDamagedSpecialRecordsLeaveTheirFieldsEmpty) {
  std::string damaged = body({"Name"});
  // Changes one byte inside the six-byte marker, 01 to 02, and leaves the fields behind it sound,
  // so only the marker check can keep them out of the header.
  damaged[3] = 0x02;
  struct Case {
    const char* what;
    RawDatabase db;
  };
  std::vector<Case> cases;
  {
    RawDatabase none;
    none.records = {{t::kData, body({"Ann"})}};
    cases.push_back({"no special record", none});
  }
  {
    RawDatabase bad;
    bad.records = {{t::kLabels, damaged},
                   {t::kPreferences, damaged},
                   {t::kTypes, damaged},
                   {t::kLengths, damaged},
                   {t::kData, body({"Ann"})}};
    cases.push_back({"every marker damaged", bad});
  }
  {
    RawDatabase beyond = soundRaw();
    // The offsets stay below 0x80000000, so they are large but positive even in a signed 32-bit
    // number.
    for (int i = 0; i < 4; ++i) beyond.records[i].offset = 0x7FFFFFF0u + i;
    cases.push_back({"offsets beyond the end of the file", beyond});
  }
  {
    RawDatabase cut = soundRaw();
    for (int i = 0; i < 4; ++i) cut.records[i].body = body({"x"}).substr(0, 5);
    // Only the labels record remains, and its five bytes end the file, one short of the six-byte
    // marker.
    cut.records.erase(cut.records.begin() + 1, cut.records.end());
    cases.push_back({"the file ends inside the marker", cut});
  }
  for (Case& c : cases) {
    // Without a fresh fill, the NULs left by the case before would satisfy the checks below even
    // if this open wrote nothing.
    std::memset(&header, kFill, sizeof header);
    // A special record that is absent or unreadable is no reason to refuse the file; its fields
    // just come out empty.
    ASSERT_EQ(open(rawFile(c.db)), 0) << c.what;
    EXPECT_EQ(header.labelCount, 0) << c.what;
    for (int i = 0; i < 20; ++i) {
      EXPECT_EQ(header.fieldLabels[i][0], '\0') << c.what;
      EXPECT_EQ(header.fieldTypes[i][0], '\0') << c.what;
      EXPECT_EQ(header.fieldLengths[i][0], '\0') << c.what;
      EXPECT_EQ(importState.typeTextPositions[i], 0) << c.what;
    }
    EXPECT_EQ(header.infoText[0], '\0') << c.what;
    EXPECT_EQ(header.passwordDigest[0], '\0') << c.what;
    EXPECT_STREQ(header.databaseName, "Raw") << c.what;
  }
}

TEST_F(ImportOpen, OnlyTheFirstRecordOfASpecialCategoryCounts) {
  RawDatabase db;
  // The data record stands first, so the special records must be found by category and not by
  // place. The first labels record has attribute byte 0x11, whose low four bits still give
  // category 1.
  db.records = {{t::kData, body({"Ann"})},
                {0x10 | t::kLabels, body({"First", "Labels"})},
                {t::kLabels, body({"Second", "Labels", "More"})},
                {t::kLengths, body({"1"})},
                {t::kLengths, body({"2"})}};
  ASSERT_EQ(open(rawFile(db)), 0);
  // The second labels record has three fields; had it been read too, the count would be 3 and the
  // third label "More".
  EXPECT_EQ(header.labelCount, 2);
  EXPECT_STREQ(header.fieldLabels[0], "First");
  EXPECT_STREQ(header.fieldLabels[2], "");
  EXPECT_STREQ(header.fieldLengths[0], "1");
  EXPECT_EQ(importState.labelsIndex, 1) << "flag bits do not hide a category";
  EXPECT_EQ(importState.lengthsIndex, 3);
  EXPECT_EQ(importState.firstDataIndex, 0);
  EXPECT_EQ(importState.preferencesIndex, -1);
  EXPECT_EQ(importState.typesIndex, -1);
}

TEST_F(ImportOpen, FieldsAreReadOnlyWhileTheirIndexesCountUp) {
  RawDatabase db;
  // Field n must carry index n. The labels match at 0 and 1, then 3 stands where 2 is due, so
  // reading stops with two labels and "e" is not reached either. The lengths fail at once, and the
  // types stop after "T".
  db.records = {{t::kLabels, bodyWithIndexes({{0, "a"}, {1, "b"}, {3, "d"}, {4, "e"}})},
                {t::kLengths, bodyWithIndexes({{1, "9"}, {0, "8"}})},
                {t::kTypes, bodyWithIndexes({{0, "T"}, {2, "D"}})}};
  ASSERT_EQ(open(rawFile(db)), 0);
  EXPECT_EQ(header.labelCount, 2);
  EXPECT_STREQ(header.fieldLabels[0], "a");
  EXPECT_STREQ(header.fieldLabels[1], "b");
  EXPECT_STREQ(header.fieldLabels[2], "");
  EXPECT_STREQ(header.fieldLabels[3], "");
  EXPECT_STREQ(header.fieldLengths[0], "") << "a list that starts at index 1 holds nothing";
  EXPECT_STREQ(header.fieldTypes[0], "T");
  EXPECT_STREQ(header.fieldTypes[2], "");
  // A position is recorded only for a type text that was actually read; the field behind the gap
  // keeps 0.
  EXPECT_NE(importState.typeTextPositions[0], 0);
  EXPECT_EQ(importState.typeTextPositions[1], 0);
  EXPECT_EQ(importState.typeTextPositions[2], 0);
}

TEST_F(ImportOpen, LongTextsAreCutToTheirSlotsAndTheNextTextIsReadWhole) {
  Table table;
  table.name = std::string(32, 'N');
  // Each long text is followed by a short one that must arrive whole: the reader has to skip the
  // cut text's remainder up to its NUL, or the next index byte would be sought in the middle of
  // it.
  table.labels = {std::string(30, 'L'), "Second"};
  table.types[0] = "Tabc" + std::string(36, 't');
  table.types[1] = "D";
  table.lengths[0] = "12345";
  table.lengths[1] = "7";
  // One character more than the header's info slot can hold next to its NUL; further down, 1024
  // characters show the longest text that still fits.
  table.info = std::string(1025, 'i');
  table.digest = std::string(30, '9');
  ASSERT_EQ(openTable(table), 0);
  EXPECT_EQ(std::string(header.databaseName), std::string(32, 'N'))
      << "a 32-character name without its NUL";
  EXPECT_EQ(header.databaseName[32], '\0');
  EXPECT_EQ(std::string(header.fieldLabels[0]), std::string(25, 'L'));
  EXPECT_STREQ(header.fieldLabels[1], "Second");
  EXPECT_EQ(header.labelCount, 2);
  EXPECT_EQ(std::string(header.fieldTypes[0]), "Tabctttt");
  EXPECT_STREQ(header.fieldTypes[1], "D");
  EXPECT_STREQ(header.fieldLengths[0], "123");
  EXPECT_STREQ(header.fieldLengths[1], "7");
  EXPECT_EQ(std::string(header.infoText), std::string(1024, 'i'));
  EXPECT_EQ(std::string(header.passwordDigest), std::string(25, '9'));

  char whole[1025];
  // Fields are numbered from 1 here, so 1 asks for types[0]. The header has only 8 of its 40
  // characters, so the full text must come from the file, which has to be still open.
  ASSERT_EQ(QltDllGetOneFieldType(whole, sizeof whole, 1), 0);
  EXPECT_EQ(std::string(whole), table.types[0]) << "the position of the whole text is kept";

  table.info = std::string(1024, 'j');
  ASSERT_EQ(openTable(table), 0);
  EXPECT_EQ(std::string(header.infoText), table.info);
}

TEST_F(ImportOpen, PreferencesAreReadOnlyInTheirPlaces) {
  struct Case {
    const char* what;
    std::string body;
    const char* info;
    const char* digest;
  };
  // The info text needs index 0 and the digest index 1 directly after it. A wrong first index
  // therefore loses both, a wrong second one only the digest, and a third field is ignored.
  const Case cases[] = {
      {"info and digest", body({"info", "123", "x"}), "info", "123"},
      {"only field 0", body({"info"}), "info", ""},
      {"first index byte 1", bodyWithIndexes({{1, "info"}, {2, "123"}}), "", ""},
      {"second index byte 2", bodyWithIndexes({{0, "info"}, {2, "123"}}), "info", ""},
      {"an empty record", body({}), "", ""},
  };
  for (const Case& c : cases) {
    RawDatabase db;
    db.records = {{t::kPreferences, c.body}};
    std::memset(&header, kFill, sizeof header);
    ASSERT_EQ(open(rawFile(db)), 0) << c.what;
    EXPECT_STREQ(header.infoText, c.info) << c.what;
    EXPECT_STREQ(header.passwordDigest, c.digest) << c.what;
  }
}

TEST_F(ImportOpen, EveryByteButNulBelongsToAText) {
  Table table;
  table.name = "N\xFFme";
  // The labels contain bytes that also serve as the closing FF or as index bytes. Only their place
  // tells them apart: after an index byte, everything up to the NUL is text. The second literal is
  // split because "\xFFb" would take the b as another hex digit.
  table.labels = {"\xFF",
                  "a\xFF"
                  "b",
                  "\x01\x02"};
  table.info = "line\rnext\xFF";
  ASSERT_EQ(openTable(table), 0);
  EXPECT_STREQ(header.databaseName, "N\xFFme");
  EXPECT_EQ(header.labelCount, 3);
  EXPECT_STREQ(header.fieldLabels[0], "\xFF");
  EXPECT_STREQ(header.fieldLabels[1],
               "a\xFF"
               "b");
  EXPECT_STREQ(header.fieldLabels[2], "\x01\x02");
  EXPECT_STREQ(header.infoText, "line\rnext\xFF");
}

TEST_F(ImportOpen, ATextWithoutNulRunsToTheEndOfTheFile) {
  RawDatabase db;
  std::string unterminated = body({"Name"});
  unterminated.resize(unterminated.size() - 2);  // no NUL after "Name", no closing FF
  // The unterminated record must come last, since rawFile lays the bodies down in list order and
  // the text would otherwise run on into the next one. The "Nam" expected below is "Name" cut to
  // the three characters its slot holds.
  db.records = {{t::kLabels, body({"a", "b"})}, {t::kLengths, unterminated}};
  ASSERT_EQ(open(rawFile(db)), 0);
  EXPECT_STREQ(header.fieldLengths[0], "Nam");
  EXPECT_EQ(header.labelCount, 2);
}

TEST_F(ImportOpen, ASecondOpenReplacesTheFirst) {
  Table first;
  first.name = "First";
  first.labels = {"a", "b", "c"};
  // Gives the first file a type text whose position is not 0. The second file has no types record,
  // so nothing in it would overwrite that position; the open itself must reset it.
  first.types[4] = "Long type text";
  first.rows = {{"1", "2", "3"}};
  ASSERT_EQ(openTable(first), 0);
  RawDatabase second;
  second.name = "Second";
  second.records = {{t::kLabels, body({"x"})}};
  ASSERT_EQ(open(rawFile(second)), 0);
  EXPECT_STREQ(header.databaseName, "Second");
  EXPECT_EQ(header.labelCount, 1);
  EXPECT_EQ(importState.entryCount, 1);
  EXPECT_EQ(importState.typesIndex, -1);
  EXPECT_EQ(importState.firstDataIndex, -1);
  EXPECT_EQ(importState.typeTextPositions[4], 0);
  char type[16];
  // Field 5 is types[4], the one the first file had. A position left over from there would make
  // the call read at that offset in the second file.
  EXPECT_EQ(QltDllGetOneFieldType(type, sizeof type, 5), QLT_TYPE_NONE);
}

// Covers closing when nothing was ever opened, closing twice in a row, and closing again after a
// real database; the answer is 0 each time, so callers may close without checking whether an open
// succeeded.
TEST_F(ImportOpen, ClosingNeverFails) {
  EXPECT_EQ(QltDllImportClose(), 0);
  EXPECT_EQ(QltDllImportClose(), 0);
  ASSERT_EQ(open(rawFile(soundRaw())), 0);
  EXPECT_EQ(QltDllImportClose(), 0);
  EXPECT_TRUE(stateIsEmpty());
  EXPECT_EQ(QltDllImportClose(), 0);
}

}  // namespace
