// Whole database files written with DatabaseWriter, against bytes counted out here.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "format/byte_order.h"
#include "format/database_writer.h"
#include "format/four_char_code.h"
#include "tests/format/expected_database.h"
#include "tests/format/file_bytes.h"

namespace {

using quillet::format::DatabaseHeader;
using quillet::format::DatabaseWriter;
using quillet::format::RecordCategory;
using quillet::platform::BufferedWriter;
using quillet::test::bigEndianAt;
using quillet::test::expectedAppInfo;
using quillet::test::ExpectedDatabase;
using quillet::test::expectedFile;
using quillet::test::ExpectedRecord;
using quillet::test::writtenBy;

using Fields = std::vector<std::string>;

// The contents of one database file. The defaults give the three fixed records after the labels
// twenty fields each, so a test need only set what it is about; Fields(20) is twenty empty texts.
struct Table {
  Fields labels;
  Fields preferences = Fields(20);
  Fields types = Fields(20, "T");
  Fields lengths = Fields(20, "10");
  std::vector<Fields> rows;
};

Table withLabels(Fields labels) {
  Table table;
  table.labels = std::move(labels);
  return table;
}

// Uses one number for both type and creator, which is why expectedFile can write the creator's
// characters twice.
DatabaseHeader headerFor(std::string_view name, std::uint16_t attributes, std::uint32_t creator) {
  DatabaseHeader header;
  quillet::format::setDatabaseName(header, name);
  header.attributes = attributes;
  header.type = creator;
  header.creator = creator;
  return header;
}

bool writeRecord(DatabaseWriter& db, RecordCategory category, const Fields& fields) {
  // The views borrow the characters of fields, which outlive the call.
  const std::vector<std::string_view> views(fields.begin(), fields.end());
  return db.writeRecord(category, views);
}

// Writes table in the order the conversion does.
bool writeTable(BufferedWriter& out, const DatabaseHeader& header, const Table& table) {
  // The writer is told the number of data records only; the four records written before the rows
  // come on top of it.
  DatabaseWriter db(out, header, table.rows.size());
  // From here on ok short-circuits, so after the first failure no further step runs and the result
  // is false.
  bool ok = db.hasRecordList() && db.begin();
  ok = ok && writeRecord(db, RecordCategory::kFieldLabels, table.labels);
  ok = ok && writeRecord(db, RecordCategory::kPreferences, table.preferences);
  ok = ok && writeRecord(db, RecordCategory::kDataType, table.types);
  ok = ok && writeRecord(db, RecordCategory::kFieldLengths, table.lengths);
  for (const Fields& row : table.rows)
    ok = ok && writeRecord(db, RecordCategory::kDataRecords, row);
  return ok && db.finish();
}

// A failed write shows up as a test failure inside writtenBy; the caller gets whatever bytes
// reached the file.
std::string written(const DatabaseHeader& header, const Table& table) {
  return writtenBy([&](BufferedWriter& out) { return writeTable(out, header, table); });
}

ExpectedDatabase expectedFor(std::string nameField, std::uint16_t attributes, std::string creator,
                             const Table& table) {
  // Categories are given as plain numbers in writing order, 1, 4, 5, 6 and then 2 for each row, so
  // the expectation does not depend on the RecordCategory values.
  ExpectedDatabase db{std::move(nameField), attributes, std::move(creator), {}};
  db.records.push_back({1, table.labels});
  db.records.push_back({4, table.preferences});
  db.records.push_back({5, table.types});
  db.records.push_back({6, table.lengths});
  for (const Fields& row : table.rows) db.records.push_back({2, row});
  return db;
}

// Spelled out with shifts so that these tests do not lean on fourCharCode for their expected
// value.
constexpr std::uint32_t kQlt1 = (0x51u << 24) | (0x6Cu << 16) | (0x74u << 8) | 0x31u;

class DatabaseFile : public ::testing::Test {
 protected:
  // The byte order has to be chosen before anything is written; if the probe fails, the test body
  // does not run.
  void SetUp() override { ASSERT_TRUE(quillet::format::probeByteOrder()); }
};

TEST_F(DatabaseFile, WholeFilesMatchTheirLayout) {
  struct Case {
    const char* what;
    std::string name;
    std::uint16_t attributes;
    std::uint32_t creator;
    std::string creatorText;
    Table table;
  };
  Fields twentyLabels, twentyValues;
  // Each value has its own length and letter, from one 'b' up to twenty 'u', so a swapped or
  // shortened field changes the bytes.
  for (int i = 1; i <= 20; ++i) {
    twentyLabels.push_back(std::string("Label").append(std::to_string(i)));
    twentyValues.push_back(std::string(static_cast<std::size_t>(i), static_cast<char>('a' + i)));
  }
  Fields preferences(20);
  preferences[0] = "Info text, one line";
  preferences[1] = "-1234567";
  // The text a, FF, b is split into two literals because a hex escape takes in every hex digit
  // that follows, and b is one.
  const Case cases[] = {
      {"no data records", "Empty", 0, kQlt1, "Qlt1", withLabels({"Name", "Phone"})},
      {"no fields",
       "NoFields",
       0,
       kQlt1,
       "Qlt1",
       {{}, Fields(20), Fields(20), Fields(20), {{}, {}}}},
      {"a record of empty fields",
       "Blank",
       0,
       kQlt1,
       "Qlt1",
       {{"A", "B", "C"}, Fields(20), Fields(20), Fields(20), {{"", "", ""}, {"1", "", "3"}}}},
      {"texts holding FF",
       "Bytes",
       0,
       kQlt1,
       "Qlt1",
       {{"\xFF"},
        Fields(20),
        Fields(20),
        Fields(20),
        {{"a\xFF"
          "b"},
         {"\xFF\xFF"}}}},
      {"preferences with info and digest",
       "Prefs",
       0,
       kQlt1,
       "Qlt1",
       {{"X"}, preferences, Fields(20), Fields(20), {{"x"}}}},
      {"twenty fields",
       "Wide",
       0,
       kQlt1,
       "Qlt1",
       {twentyLabels,
        Fields(20),
        Fields(20, "S255"),
        Fields(20, "255"),
        {twentyValues, twentyValues}}},
      {"backup set, another creator",
       "Backup",
       0x0008,
       0x41424344u,
       "ABCD",
       {{"Only"}, Fields(20), Fields(20), Fields(20), {{"v"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Pads the name to the 32 bytes of its field. This needs names of at most 32 characters, since
    // the unsigned subtraction would wrap on a longer one.
    const std::string nameField = c.name + std::string(32 - c.name.size(), '\0');
    const std::string file = written(headerFor(c.name, c.attributes, c.creator), c.table);
    const std::string expected =
        expectedFile(expectedFor(nameField, c.attributes, c.creatorText, c.table));
    ASSERT_EQ(file.size(), expected.size());
    EXPECT_EQ(file, expected);
  }
}

// With four records the list ends at 78 + 8 * 4 = 110, two zero bytes bring the block to 112, and
// its 428 bytes put the first body at 540.
TEST_F(DatabaseFile, WithoutDataRecordsTheBlockStandsAt112AndTheLabelsAt540) {
  const std::string file = written(headerFor("Empty", 0, kQlt1), withLabels({"Name"}));
  ASSERT_GE(file.size(), 548u);
  EXPECT_EQ(bigEndianAt(file, 76, 2), 4u) << "record count";
  EXPECT_EQ(bigEndianAt(file, 68, 4), 4u) << "unique-ID seed";
  EXPECT_EQ(bigEndianAt(file, 52, 4), 112u) << "application-info offset";
  EXPECT_EQ(bigEndianAt(file, 78, 4), 540u) << "the labels record's offset, first in the list";
  // The fourth entry starts at 78 + 8 * 3 = 102. Before its body stand the labels with 14 bytes,
  // twenty empty preferences with 8 + 2 * 20 = 48, and twenty types of one letter with 68.
  EXPECT_EQ(bigEndianAt(file, 102, 4), 540u + 14u + 48u + 68u) << "the lengths record, last";
  EXPECT_EQ(file.substr(110, 2), std::string(2, '\0'));
  EXPECT_EQ(file.substr(112, 428), expectedAppInfo().str());
  // The length is passed because the expected bytes contain zeros, at which a plain literal would
  // be cut off.
  EXPECT_EQ(file.substr(540, 14), std::string("\xFF\xFF\xFF\x01\xFF\x00\x00\x00Name\x00\xFF", 14));
}

TEST_F(DatabaseFile, WithoutFieldsLabelsAndDataAreEmptyListsAndTheRestHaveTwentyFields) {
  const Table table{{}, Fields(20), Fields(20), Fields(20), {{}, {}, {}}};
  const std::string file = written(headerFor("NoFields", 0, kQlt1), table);
  const std::string emptyList("\xFF\xFF\xFF\x01\xFF\x00\x00\xFF", 8);
  // Seven entries, four fixed and three rows, put the first body at 80 + 56 + 428 = 564.
  const std::size_t bodiesAt = 80 + 8 * 7 + 428;
  // A record without fields takes 8 bytes and one of twenty empty fields 48, which makes 564 + 8 +
  // 144 + 24 = 740.
  ASSERT_EQ(file.size(), bodiesAt + 8 + 3 * 48 + 3 * 8);
  EXPECT_EQ(file.substr(bodiesAt, 8), emptyList);
  for (std::size_t r = 0; r < 3; ++r) {
    const std::size_t at = bodiesAt + 8 + 3 * 48 + 8 * r;
    EXPECT_EQ(bigEndianAt(file, 78 + 8 * (4 + r), 4), at) << "data record " << r;
    EXPECT_EQ(file.substr(at, 8), emptyList) << "data record " << r;
  }
  for (std::size_t k = 0; k < 3; ++k) {
    const std::string body = file.substr(bodiesAt + 8 + 48 * k, 48);
    EXPECT_EQ(static_cast<unsigned char>(body[6]), 0x00u);
    // After the six marker bytes and a 00, each empty field takes two bytes, its index and a 00.
    // Field 19 thus stands at 45 and 46, and the closing FF at 47.
    for (unsigned i = 0; i < 20; ++i) {
      EXPECT_EQ(static_cast<unsigned char>(body[7 + 2 * i]), i) << "record " << k;
      EXPECT_EQ(body[8 + 2 * i], '\0');
    }
    EXPECT_EQ(static_cast<unsigned char>(body[47]), 0xFFu);
  }
}

TEST_F(DatabaseFile, TheListGivesCategoriesAndBigEndian24BitUniqueIdsInOrder) {
  Table table = withLabels({"A"});
  // Three hundred rows take the unique IDs past 255, so that their middle byte is used too.
  for (int r = 0; r < 300; ++r) table.rows.push_back({std::to_string(r)});
  const std::string file = written(headerFor("Ids", 0, kQlt1), table);
  const unsigned categories[] = {1, 4, 5, 6};
  for (std::size_t i = 0; i < 304; ++i) {
    const std::size_t entry = 78 + 8 * i;
    // An entry is a 4-byte offset, the category byte at +4 and a 3-byte unique ID at +5. IDs count
    // from 1 while list positions count from 0.
    EXPECT_EQ(static_cast<unsigned char>(file[entry + 4]), i < 4 ? categories[i] : 2u) << i;
    EXPECT_EQ(bigEndianAt(file, entry + 5, 3), i + 1) << i;
  }
  // Position 260 holds ID 261, which is 0x000105; a reversed ID would read 05 01 00.
  EXPECT_EQ(file.substr(78 + 8 * 260 + 5, 3), std::string("\x00\x01\x05", 3)) << "unique ID 261";
}

TEST_F(DatabaseFile, TheCreatorStandsAsItsCharactersAsTypeAndCreatorAndTheDatesAreFixed) {
  for (const std::uint16_t attributes : {std::uint16_t{0}, std::uint16_t{0x0008}}) {
    const std::string file = written(
        headerFor("Creator", attributes, quillet::format::fourCharCode("Qlt1")), withLabels({"A"}));
    EXPECT_EQ(file.substr(60, 8), "Qlt1Qlt1");
    EXPECT_EQ(file.substr(32, 2), attributes ? std::string("\x00\x08", 2) : std::string(2, '\0'));
    EXPECT_EQ(file.substr(34, 2), std::string(2, '\0')) << "version";
    // Three 4-byte dates stand at 36 to 47, each made of four 0x35 bytes, so the output does not
    // depend on when it was written.
    EXPECT_EQ(file.substr(36, 12), std::string(12, '\x35'));
    EXPECT_EQ(file.substr(48, 4), std::string(4, '\0')) << "modification number";
    EXPECT_EQ(file.substr(56, 4), std::string(4, '\0')) << "sort-info offset";
    EXPECT_EQ(file.substr(72, 4), std::string(4, '\0')) << "next record list";
  }
}

TEST_F(DatabaseFile, NamesOf31And32And40CharactersFillTheNameField) {
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  struct Case {
    std::size_t length;
    std::string field;
  };
  // Only the 31-character name leaves room for a terminating zero. With 32 characters the field is
  // full, and with 40 the last eight are dropped.
  const Case cases[] = {{31, alphabet.substr(0, 31) + '\0'},
                        {32, alphabet.substr(0, 32)},
                        {40, alphabet.substr(0, 32)}};
  for (const Case& c : cases) {
    const std::string file =
        written(headerFor(alphabet.substr(0, c.length), 0x0008, kQlt1), withLabels({"A"}));
    EXPECT_EQ(file, expectedFile(expectedFor(c.field, 0x0008, "Qlt1", withLabels({"A"}))))
        << c.length;
  }
}

TEST_F(DatabaseFile, TheFileIsBigEndianOnThisLittleEndianHost) {
  ASSERT_EQ(std::endian::native, std::endian::little)
      << "both build trees target little-endian x86";
  Table table = withLabels({"A"});
  table.rows.assign(2, Fields{"v"});
  const std::string file = written(headerFor("Order", 0x0008, kQlt1), table);
  // Two rows and the four fixed records make six entries, so the offset is 128. It fits the lowest
  // byte, and the other three must be zero.
  const std::uint32_t appInfoAt = 80 + 8 * 6;
  const std::string bigEndian = {0, 0, 0, static_cast<char>(appInfoAt)};
  EXPECT_EQ(file.substr(52, 4), bigEndian);
  EXPECT_EQ(file.substr(76, 2), std::string("\x00\x06", 2));
  // Copied with memcpy because the bytes in the string need not be aligned for a 16-bit read. The
  // bytes 00 06 then read as 0x0600 on a little-endian host.
  std::uint16_t hostReading;
  std::memcpy(&hostReading, file.data() + 76, 2);
  EXPECT_EQ(hostReading, 0x0600) << "read in host order the count is byte-swapped";
  // In the block, 2 bytes, sixteen names of 16, sixteen IDs and 2 more bytes come before this
  // number, hence 276.
  EXPECT_EQ(file.substr(appInfoAt + 276, 2), std::string("\x00\x03", 2));
}

TEST_F(DatabaseFile, RecordsWrittenPieceByPieceEqualWholeRecords) {
  const std::string whole = writtenBy([](BufferedWriter& out) {
    DatabaseWriter db(out, headerFor("Pieces", 0, kQlt1), 1);
    // The adjacent literals join into the single field "typedata", which the second half of the
    // test writes in two pieces.
    const std::string_view fields[] = {
        "type"
        "data",
        "", "x"};
    bool ok = db.begin();
    // One data record means five records in all. The writer checks their number and not which
    // categories they carry, so the same one serves five times.
    for (int i = 0; i < 5; ++i) ok = ok && db.writeRecord(RecordCategory::kFieldLengths, fields);
    return ok && db.finish();
  });
  const std::string pieces = writtenBy([](BufferedWriter& out) {
    DatabaseWriter db(out, headerFor("Pieces", 0, kQlt1), 1);
    bool ok = db.begin();
    for (int i = 0; i < 5; ++i) {
      // appendText continues the field that writeField has just begun, so it must come before the
      // next writeField. Only endRecord completes the record.
      ok = ok && db.startRecord(RecordCategory::kFieldLengths) && db.writeField(0, "type") &&
           db.appendText("data") && db.writeField(1, "") && db.writeField(2, "x") && db.endRecord();
    }
    return ok && db.finish();
  });
  EXPECT_EQ(pieces, whole);
  EXPECT_EQ(static_cast<unsigned char>(whole[78 + 4]), 6u);
}

TEST_F(DatabaseFile, AFinishedDatabaseHasReachedTheFileBeforeTheClose) {
  // Declared before the writer so that it is destroyed after it, while the directory is still
  // needed.
  quillet::test::ScratchDir dir;
  const std::string path = dir.path("flushed.pdb");
  BufferedWriter out(quillet::platform::File::create(path.c_str()));
  ASSERT_TRUE(writeTable(out, headerFor("Flushed", 0, kQlt1), withLabels({"A"})));
  const std::string expected =
      expectedFile(expectedFor("Flushed" + std::string(25, '\0'), 0, "Qlt1", withLabels({"A"})));
  // The file is read while the writer is still open, so bytes left in its buffer by finish would
  // be missing here.
  EXPECT_EQ(quillet::test::readFile(path), expected);
  EXPECT_TRUE(out.close());
}

TEST_F(DatabaseFile, TheWriterKeepsToItsRecordCount) {
  const std::string_view one[] = {"x"};
  writtenBy([&](BufferedWriter& out) {
    DatabaseWriter db(out, headerFor("Count", 0, kQlt1), 1);
    EXPECT_FALSE(db.finish()) << "before begin";
    EXPECT_TRUE(db.begin());
    const std::vector<std::string_view> tooWide(21, "x");
    const std::vector<const char*> tooWideC(21, "x");
    // Taken after begin, so an unchanged position proves that the refused records wrote not even
    // their marker.
    const std::int64_t before = out.position();
    EXPECT_FALSE(db.writeRecord(RecordCategory::kFieldLabels, tooWide));
    EXPECT_FALSE(db.writeRecord(RecordCategory::kFieldLabels, tooWideC));
    EXPECT_EQ(db.recordsStarted(), 0u) << "a refused record takes no list position";
    EXPECT_EQ(out.position(), before) << "nor any bytes";
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(db.writeRecord(RecordCategory::kFieldLabels, one));
    // This refusal is not final, unlike a failed write: the missing fifth record is still accepted
    // below and finish then succeeds.
    EXPECT_FALSE(db.finish()) << "one record short: its entry would point nowhere";
    EXPECT_TRUE(db.writeRecord(RecordCategory::kDataRecords, one));
    EXPECT_FALSE(db.writeRecord(RecordCategory::kDataRecords, one)) << "one record too many";
    EXPECT_FALSE(db.startRecord(RecordCategory::kDataRecords));
    EXPECT_EQ(db.recordsStarted(), 5u);
    EXPECT_TRUE(db.finish());
    return true;
  });
}

TEST_F(DatabaseFile, AtMost65531DataRecordsFit) {
  // The header's record count has 16 bits, so at most 65535 records fit, and four of them are the
  // fixed ones.
  EXPECT_EQ(quillet::format::kMaxDataRecords, 65531u);
  const std::string refused = writtenBy([](BufferedWriter& out) {
    DatabaseWriter db(out, headerFor("Big", 0, kQlt1), 65532);
    EXPECT_FALSE(db.hasRecordList());
    EXPECT_FALSE(db.begin());
    EXPECT_FALSE(db.startRecord(RecordCategory::kDataRecords));
    EXPECT_FALSE(db.finish());
    // The refusals are the expected outcome, and writtenBy demands true from the function it runs.
    return true;
  });
  EXPECT_EQ(refused, "") << "nothing written";

  const Fields twenty(20);
  const std::string file = writtenBy([&](BufferedWriter& out) {
    DatabaseWriter db(out, headerFor("Big", 0, kQlt1), 65531);
    bool ok = db.hasRecordList() && db.begin();
    ok = ok && writeRecord(db, RecordCategory::kFieldLabels, {});
    for (int i = 0; i < 3; ++i) ok = ok && writeRecord(db, RecordCategory::kPreferences, twenty);
    // Empty rows keep the file small at 8 bytes a record; the loop ends at the first failure.
    for (int r = 0; r < 65531 && ok; ++r) ok = writeRecord(db, RecordCategory::kDataRecords, {});
    return ok && db.finish();
  });
  const std::size_t bodiesAt = 80 + 8 * 65535 + 428;
  // The bodies start at 80 + 524280 + 428 = 524788, and the whole file has 1049188 bytes.
  ASSERT_EQ(file.size(), bodiesAt + 8 + 3 * 48 + 8 * 65531);
  EXPECT_EQ(bigEndianAt(file, 76, 2), 65535u);
  EXPECT_EQ(bigEndianAt(file, 68, 4), 65535u);
  EXPECT_EQ(bigEndianAt(file, 52, 4), 80u + 8 * 65535);
  // Entries count from 0, so the last of 65535 is number 65534. Its body is the final 8 bytes of
  // the file, and its ID is 0x00FFFF.
  const std::size_t last = 78 + 8 * 65534;
  EXPECT_EQ(bigEndianAt(file, last, 4), file.size() - 8);
  EXPECT_EQ(file.substr(last + 4, 4), std::string("\x02\x00\xFF\xFF", 4));
}

}  // namespace
