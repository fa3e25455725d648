// The single writer operations, each against bytes built here by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "format/app_info_block.h"
#include "format/byte_order.h"
#include "format/database_header.h"
#include "format/field_list.h"
#include "format/record_entry.h"
#include "tests/format/expected_database.h"
#include "tests/format/file_bytes.h"

namespace {

using quillet::format::AppInfoBlock;
using quillet::format::DatabaseHeader;
using quillet::format::RecordEntry;
using quillet::platform::BufferedWriter;
using quillet::test::bigEndianAt;
using quillet::test::Bytes;
using quillet::test::expectedAppInfo;
using quillet::test::expectedRecordBody;
using quillet::test::writtenBy;

class WriterOperations : public ::testing::Test {
 protected:
  // Chooses the byte order first, as the operations below write their numbers through it.
  void SetUp() override { ASSERT_TRUE(quillet::format::probeByteOrder()); }
};

TEST_F(WriterOperations, TheHeaderPutsEveryNumberBigEndianAtItsOffset) {
  DatabaseHeader header;
  quillet::format::setDatabaseName(header, "Header");
  // A different value in every field, so a field at a wrong offset shows.
  header.attributes = 0x0102;
  // The bytes of the values run from 0x01 to 0x2E across the fields in file order, so one loop can
  // build the expectation.
  header.version = 0x0304;
  header.creationDate = 0x05060708;
  header.modificationDate = 0x090A0B0C;
  header.backupDate = 0x0D0E0F10;
  header.modificationNumber = 0x11121314;
  header.appInfoOffset = 0x15161718;
  header.sortInfoOffset = 0x191A1B1C;
  header.type = 0x1D1E1F20;
  header.creator = 0x21222324;
  header.uniqueIdSeed = 0x25262728;
  header.nextRecordList = 0x292A2B2C;
  header.recordCount = 0x2D2E;
  const DatabaseHeader before = header;
  const std::string file =
      writtenBy([&](BufferedWriter& out) { return quillet::format::writeHeader(header, out); });
  Bytes expected;
  // Six letters and 26 zeros fill the 32-byte name field, and the 46 counted bytes after it
  // complete the 78 of the header.
  expected.text("Header").zeros(26);
  for (unsigned b = 0x01; b <= 0x2E; ++b) expected.byte(b);
  EXPECT_EQ(file, expected.str());
  EXPECT_EQ(header.appInfoOffset, before.appInfoOffset)
      << "the caller's header stays in host order";
  EXPECT_EQ(header.recordCount, before.recordCount);
}

TEST_F(WriterOperations, ADefaultHeaderCarriesTheFixedDates) {
  const std::string file = writtenBy(
      [](BufferedWriter& out) { return quillet::format::writeHeader(DatabaseHeader{}, out); });
  ASSERT_EQ(file.size(), 78u);
  EXPECT_EQ(file.substr(36, 12), std::string(12, '\x35'));
  // Apart from the dates at 36 to 47 a default header is zero throughout: 36 bytes before them and
  // 30 after.
  EXPECT_EQ(file.substr(0, 36), std::string(36, '\0'));
  EXPECT_EQ(file.substr(48), std::string(30, '\0'));
}

TEST_F(WriterOperations, TheNameFieldHoldsAtMost32BytesZeroFilled) {
  struct Case {
    std::string name;
    std::string field;  // the 32 bytes expected at 0..31
  };
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  // Covers the empty name, a short one, and the lengths around the limit. From 32 characters on
  // the field has no zero at its end, so a reader must stop at its width.
  const Case cases[] = {
      {"", std::string(32, '\0')},
      {"Addresses", "Addresses" + std::string(23, '\0')},
      {alphabet.substr(0, 31), alphabet.substr(0, 31) + '\0'},
      {alphabet.substr(0, 32), alphabet.substr(0, 32)},  // no terminating zero
      {alphabet.substr(0, 40), alphabet.substr(0, 32)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("name of " + std::to_string(c.name.size()) + " characters");
    DatabaseHeader header;
    header.name.fill('x');  // whatever stood there before goes
    quillet::format::setDatabaseName(header, c.name);
    header.attributes = 0x0008;
    const std::string file =
        writtenBy([&](BufferedWriter& out) { return quillet::format::writeHeader(header, out); });
    ASSERT_EQ(file.size(), 78u);
    EXPECT_EQ(file.substr(0, 32), c.field);
    EXPECT_EQ(bigEndianAt(file, 32, 2), 0x0008u) << "the name does not spill into the attributes";
  }
}

TEST_F(WriterOperations, UniqueIdsAreStoredMostSignificantByteFirst) {
  struct Case {
    std::uint32_t id;
    bool stored;
    unsigned bytes[3];
  };
  // The field has three bytes, so 0xFFFFFF is the largest ID. 0x1000000 would need a fourth byte;
  // it is refused and the entry keeps its old bytes.
  const Case cases[] = {
      {0x000001, true, {0x00, 0x00, 0x01}},    {0x000105, true, {0x00, 0x01, 0x05}},
      {0x123456, true, {0x12, 0x34, 0x56}},    {0x00FFFF, true, {0x00, 0xFF, 0xFF}},
      {0xFFFFFF, true, {0xFF, 0xFF, 0xFF}},    {0x1000000, false, {0xAA, 0xAA, 0xAA}},
      {0xFFFFFFFF, false, {0xAA, 0xAA, 0xAA}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::vector<RecordEntry> entries(3);
    // The 0xAA filling makes any byte that was written, or wrongly left alone, visible in the
    // entry and its neighbours.
    for (auto& e : entries) e.uniqueId[0] = e.uniqueId[1] = e.uniqueId[2] = 0xAA;
    EXPECT_EQ(quillet::format::setUniqueId(entries, 1, c.id), c.stored);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(entries[1].uniqueId[i], c.bytes[i]) << "byte " << i;
    EXPECT_EQ(entries[0].uniqueId[2], 0xAA) << "neighbours untouched";
    EXPECT_EQ(entries[2].uniqueId[0], 0xAA);
  }
  std::vector<RecordEntry> entries(2);
  // Positions count from 0, so with two entries position 2 is the first one out of range.
  EXPECT_FALSE(quillet::format::setUniqueId(entries, 2, 1)) << "position past the end";
}

TEST_F(WriterOperations, TheRecordListWritesCountPlusFourEntriesOffsetsBigEndian) {
  // One entry more than the six that two data records call for, so that writing the whole vector
  // instead of count plus four would show.
  std::vector<RecordEntry> entries(7);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // The step changes every byte of the offset from entry to entry: entry 1 gets 0x02030401,
    // whose bytes all differ, so a wrong order cannot pass.
    entries[i].offset = 0x01020300u + static_cast<std::uint32_t>(i) * 0x01010101u;
    entries[i].attributes = static_cast<std::uint8_t>(0x40 + i);
    ASSERT_TRUE(quillet::format::setUniqueId(entries, i, 0x0A0B00u + static_cast<unsigned>(i)));
  }
  const std::string file = writtenBy([&](BufferedWriter& out) {
    return quillet::format::writeRecordList(entries, 2, out);  // 6 of the 7 entries
  });
  Bytes expected;
  for (std::uint32_t i = 0; i < 6; ++i) {
    expected.be32(0x01020300u + i * 0x01010101u).byte(0x40 + i).be24(0x0A0B00u + i);
  }
  EXPECT_EQ(file, expected.str());
  EXPECT_EQ(entries[1].offset, 0x02030401u) << "the entries stay in host order";
}

TEST_F(WriterOperations, ARecordListLongerThanItsEntriesIsRefusedUnwritten) {
  std::vector<RecordEntry> entries(5);
  // Two data records need six entries, just one more than there are, and a hundred need 104. The
  // empty file shows that the size is checked before the first entry goes out.
  for (const std::size_t dataRecords : {std::size_t{2}, std::size_t{100}}) {
    const std::string file = writtenBy([&](BufferedWriter& out) {
      // Negated because writtenBy expects success, and here the refusal is the success.
      return !quillet::format::writeRecordList(entries, dataRecords, out);
    });
    EXPECT_EQ(file, "") << dataRecords;
  }
  // Even without data records the four fixed entries are needed, so three are too few.
  std::vector<RecordEntry> three(3);
  EXPECT_EQ(writtenBy([&](BufferedWriter& out) {
              return !quillet::format::writeRecordList(three, 0, out);
            }),
            "");
}

TEST_F(WriterOperations, TheAppInfoBlockIsItsExact428Bytes) {
  const std::string file = writtenBy(
      [](BufferedWriter& out) { return quillet::format::writeAppInfo(AppInfoBlock{}, out); });
  const std::string expected = expectedAppInfo().str();
  // Guards the expectation itself: 2 + 256 for the names + 16 IDs + 2 + 2 + 2 + 4 + 132 + 12 gives
  // 428.
  ASSERT_EQ(expected.size(), 428u);
  EXPECT_EQ(file, expected);
  EXPECT_EQ(file.substr(2, 8), std::string("Unfiled\0", 8));
  // Names stand in slots of 16 bytes from offset 2, so the fourth begins at 50. Its 15 characters
  // leave room for just one zero.
  EXPECT_EQ(file.substr(2 + 3 * 16, 16), "DataRecordsFout" + std::string(1, '\0'));
  // The last category ID, 15, stands at 274, followed by a zero byte and the 16-bit number 3 at
  // 276.
  EXPECT_EQ(file.substr(274, 4), std::string("\x0F\x00\x00\x03", 4));
}

TEST_F(WriterOperations, TheAppInfoNumbersGoDownBigEndian) {
  AppInfoBlock block;
  block.renamedCategories = 0x8001;
  block.tableVersion = 0x0203;
  block.reservedNumber = 0x04050607;
  const std::string file =
      writtenBy([&](BufferedWriter& out) { return quillet::format::writeAppInfo(block, out); });
  ASSERT_EQ(file.size(), 428u);
  // These three numbers stand at 0, 276 and 280; the two bytes at 278 between the last two are not
  // covered here.
  EXPECT_EQ(bigEndianAt(file, 0, 2), 0x8001u);
  EXPECT_EQ(bigEndianAt(file, 276, 2), 0x0203u);
  EXPECT_EQ(bigEndianAt(file, 280, 4), 0x04050607u);
  EXPECT_EQ(block.tableVersion, 0x0203) << "the caller's block stays in host order";
}

TEST_F(WriterOperations, IndexWordsMarkerAndEndAreTheirBytes) {
  struct Case {
    const char* what;
    std::function<bool(BufferedWriter&)> write;
    std::string bytes;
  };
  // An index goes down as a 00 and the index byte, and the end as 00 FF. That leading 00 is also
  // what closes the text before it, so the order of the calls makes the record readable.
  const Case cases[] = {
      {"index 0", [](BufferedWriter& o) { return quillet::format::writeFieldIndex(0, o); },
       std::string("\x00\x00", 2)},
      {"index 19", [](BufferedWriter& o) { return quillet::format::writeFieldIndex(19, o); },
       std::string("\x00\x13", 2)},
      {"index 255", [](BufferedWriter& o) { return quillet::format::writeFieldIndex(255, o); },
       std::string("\x00\xFF", 2)},
      {"marker", [](BufferedWriter& o) { return quillet::format::writeRecordStart(o); },
       std::string("\xFF\xFF\xFF\x01\xFF\x00", 6)},
      {"end", [](BufferedWriter& o) { return quillet::format::writeRecordEnd(o); },
       std::string("\x00\xFF", 2)},
  };
  for (const Case& c : cases) EXPECT_EQ(writtenBy(c.write), c.bytes) << c.what;
}

TEST_F(WriterOperations, FieldListsFromTextsAreTheirBytes) {
  struct Case {
    const char* what;
    std::vector<std::string_view> fields;
    std::vector<std::string> expected;  // the texts as they must stand in the file
  };
  std::vector<std::string_view> twenty;
  std::vector<std::string> twentyTexts;
  for (int i = 0; i < 20; ++i) twentyTexts.push_back(std::string("v").append(std::to_string(i)));
  // A separate loop, because the views point into the strings: growing twentyTexts after a view
  // was taken could move them and leave the view dangling.
  for (const std::string& t : twentyTexts) twenty.push_back(t);
  // A text is cut at its first 00, since that byte ends a field in the file: five bytes ab, 00, cd
  // are written as ab, and the next field follows intact. FF inside a text is kept as it is.
  const Case cases[] = {
      {"no fields", {}, {}},
      {"all empty", {"", "", ""}, {"", "", ""}},
      {"one text", {"Smith"}, {"Smith"}},
      {"byte FF kept",
       {"a\xFF"
        "b",
        "\xFF", "\xFF\xFF"},
       {"a\xFF"
        "b",
        "\xFF", "\xFF\xFF"}},
      {"a 00 ends the text", {std::string_view("ab\0cd", 5), "x"}, {"ab", "x"}},
      {"twenty fields", twenty, twentyTexts},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = writtenBy(
        [&](BufferedWriter& out) { return quillet::format::writeFieldList(c.fields, out); });
    EXPECT_EQ(file, expectedRecordBody(c.expected).str());
  }
  const std::string noFields = writtenBy([](BufferedWriter& out) {
    return quillet::format::writeFieldList(std::span<const std::string_view>(), out);
  });
  // Written out by hand as well, so that this case does not rest on expectedRecordBody: six marker
  // bytes, then 00 FF.
  EXPECT_EQ(noFields, std::string("\xFF\xFF\xFF\x01\xFF\x00\x00\xFF", 8));
  const std::string allEmpty = writtenBy([](BufferedWriter& out) {
    const std::string_view three[] = {"", "", ""};
    return quillet::format::writeFieldList(three, out);
  });
  // Three empty fields are three index words between marker and end, 6 + 3 * 2 + 2 = 14 bytes,
  // with no bytes for the texts.
  EXPECT_EQ(allEmpty, std::string("\xFF\xFF\xFF\x01\xFF\x00\x00\x00\x00\x01\x00\x02\x00\xFF", 14));
}

TEST_F(WriterOperations, FieldListsFromCStringsTreatNullAsEmpty) {
  // The null stands second, so the test also shows that it keeps its index and that the fields
  // after it do not move up.
  const char* const fields[] = {"one", nullptr, "", "fo\xFFur"};
  const std::string file =
      writtenBy([&](BufferedWriter& out) { return quillet::format::writeFieldList(fields, out); });
  EXPECT_EQ(file, expectedRecordBody({"one", "", "", "fo\xFFur"}).str());
}

TEST_F(WriterOperations, MoreThanTwentyFieldsAreRefusedUnwritten) {
  // One more than the twenty fields a record may have, once as views and once as C strings,
  // because each form has its own call.
  const std::vector<std::string_view> many(21, "x");
  const std::vector<const char*> manyC(21, "x");
  // Both refusals must leave the file empty: a marker without its fields and end would spoil the
  // record.
  EXPECT_EQ(writtenBy([&](BufferedWriter& out) {
              return !quillet::format::writeFieldList(many, out) &&
                     !quillet::format::writeFieldList(manyC, out);
            }),
            "");
}

}  // namespace
