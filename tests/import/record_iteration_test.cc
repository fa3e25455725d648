// Data records in slots and packed, the iteration's states, and whole type texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "api/last_error.h"
#include "api/quillet.h"
#include "import/import_state.h"
#include "tests/import/database_files.h"
#include "tests/import/read_back.h"
#include "tests/support/scratch_dir.h"

namespace {

using quillet::import::importState;
using quillet::test::body;
using quillet::test::bodyWithIndexes;
using quillet::test::Fields;
using quillet::test::PackedBlock;
using quillet::test::RawDatabase;
using quillet::test::rawFile;
using quillet::test::readAllPacked;
using quillet::test::readAllSlots;
using quillet::test::SlotBlock;
using quillet::test::Table;
namespace t = quillet::test;

class Records : public ::testing::Test {
 protected:
  void SetUp() override { quillet::api::lastError = -77; }
  void TearDown() override {
    QltDllImportClose();
    EXPECT_EQ(quillet::api::lastError, -77) << "the reader never changes the last-error cell";
  }

  void open(const std::string& bytes) {
    ASSERT_EQ(QltDllImportOpen(dir.write("db.pdb", bytes).c_str(), &header), 0);
  }
  void openTable(const Table& table) {
    const std::string path = dir.path("table.pdb");
    ASSERT_TRUE(t::writeTable(path, table)) << path;
    ASSERT_EQ(QltDllImportOpen(path.c_str(), &header), 0);
  }
  // A database whose data records hold the given bodies, after the four special records.
  void openData(const std::vector<std::string>& bodies) {
    RawDatabase db;
    db.records = {{t::kLabels, body({"a", "b", "c"})},
                  {t::kPreferences, body(Fields(20))},
                  {t::kTypes, body({"T", "T", "T"})},
                  {t::kLengths, body({"5", "5", "5"})}};
    for (const std::string& b : bodies) db.records.push_back({t::kData, b});
    open(rawFile(db));
  }

  quillet::test::ScratchDir dir;
  ImportHeader header;
};

Table threeRows() {
  Table table;
  table.labels = {"Name", "City", "Phone"};
  table.types = Fields(20, "T");
  table.rows = {{"Ann", "Rome", "1"}, {"Bob", "", "22"}, {"", "", ""}};
  return table;
}

TEST_F(Records, SlotAndPackedReadingGiveEveryRecordInListOrder) {
  const Table table = threeRows();
  openTable(table);
  EXPECT_EQ(readAllSlots(3), table.rows);
  EXPECT_EQ(readAllPacked(3), table.rows);
  EXPECT_EQ(readAllSlots(3, 2),
            (std::vector<Fields>{{"A", "R", "1"}, {"B", "", "2"}, {"", "", ""}}));
}

TEST_F(Records, TheEndOfTheRecordsGivesEndOnceThenNoCurrent) {
  openTable(threeRows());
  SlotBlock slots(3, 20);
  PackedBlock packed(100);
  ASSERT_EQ(QltDllGetFirstRecord(slots.slots()), 0);
  ASSERT_EQ(QltDllGetNextRecord(slots.slots()), 0);
  ASSERT_EQ(QltDllGetNextRecordPacked(3, 100, packed.data()), 0);
  slots.fill();
  EXPECT_EQ(QltDllGetNextRecord(slots.slots()), QLT_RECORD_END);
  EXPECT_EQ(slots.cells(), Fields(3)) << "-8 from the slot function empties every slot";
  slots.fill();
  EXPECT_EQ(QltDllGetNextRecord(slots.slots()), QLT_RECORD_NO_CURRENT);
  EXPECT_TRUE(slots.untouched());
  EXPECT_EQ(QltDllGetNextRecordPacked(3, 100, packed.data()), QLT_RECORD_NO_CURRENT);

  ASSERT_EQ(QltDllGetFirstRecordPacked(3, 100, packed.data()), 0);
  ASSERT_EQ(QltDllGetNextRecordPacked(3, 100, packed.data()), 0);
  ASSERT_EQ(QltDllGetNextRecordPacked(3, 100, packed.data()), 0);
  PackedBlock untouched(100);
  EXPECT_EQ(QltDllGetNextRecordPacked(3, 100, untouched.data()), QLT_RECORD_END);
  EXPECT_TRUE(untouched.untouched()) << "-8 from the packed function writes nothing";
  EXPECT_EQ(QltDllGetNextRecordPacked(3, 100, untouched.data()), QLT_RECORD_NO_CURRENT);
}

TEST_F(Records, SlotAndPackedCallsShareOneIteration) {
  openTable(threeRows());
  SlotBlock slots(3, 20);
  PackedBlock packed(100);
  ASSERT_EQ(QltDllGetFirstRecord(slots.slots()), 0);
  ASSERT_EQ(QltDllGetNextRecordPacked(3, 100, packed.data()), 0);
  EXPECT_EQ(packed.cells(3), (Fields{"Bob", "", "22"}));
  ASSERT_EQ(QltDllGetNextRecord(slots.slots()), 0);
  EXPECT_EQ(slots.cells(), Fields(3));
  char type[32];
  ASSERT_EQ(QltDllGetFirstRecordPacked(3, 100, packed.data()), 0);
  ASSERT_EQ(QltDllGetOneFieldType(type, sizeof type, 2), 0);
  EXPECT_STREQ(type, "T");
  ASSERT_EQ(QltDllGetNextRecord(slots.slots()), 0) << "a type text leaves the iteration alone";
  EXPECT_EQ(slots.cells(), (Fields{"Bob", "", "22"}));
}

TEST_F(Records, WithoutDataRecordsOrWithNothingOpenThereIsNoFirstRecord) {
  Table empty;
  empty.labels = {"a"};
  openTable(empty);
  SlotBlock slots(1, 10);
  PackedBlock packed(10);
  char type[8] = "x";
  EXPECT_EQ(QltDllGetFirstRecord(slots.slots()), QLT_RECORD_NONE);
  EXPECT_EQ(QltDllGetNextRecord(slots.slots()), QLT_RECORD_NO_CURRENT);
  EXPECT_EQ(QltDllGetFirstRecordPacked(1, 10, packed.data()), QLT_RECORD_NONE);
  EXPECT_EQ(QltDllGetNextRecordPacked(1, 10, packed.data()), QLT_RECORD_NO_CURRENT);
  EXPECT_TRUE(slots.untouched());
  EXPECT_TRUE(packed.untouched());

  openTable(threeRows());
  ASSERT_EQ(QltDllGetFirstRecord(slots.slots()), 0);
  EXPECT_EQ(QltDllImportClose(), 0);
  slots.fill();
  EXPECT_EQ(QltDllGetNextRecord(slots.slots()), QLT_RECORD_NO_CURRENT);
  EXPECT_EQ(QltDllGetFirstRecord(slots.slots()), QLT_RECORD_NONE);
  EXPECT_EQ(QltDllGetFirstRecordPacked(1, 10, packed.data()), QLT_RECORD_NONE);
  EXPECT_EQ(QltDllGetOneFieldType(type, sizeof type, 1), QLT_TYPE_NONE);
  EXPECT_STREQ(type, "");
  EXPECT_TRUE(slots.untouched());
  EXPECT_TRUE(packed.untouched());
}

TEST_F(Records, BadArgumentsAreRefusedInOrderWritingNothingAndEndTheIteration) {
  openTable(threeRows());
  struct SlotCase {
    std::int32_t count, size, code;
  };
  const SlotCase slotCases[] = {
      {0, 10, QLT_RECORD_FIELD_COUNT},  {21, 10, QLT_RECORD_FIELD_COUNT},
      {-1, 10, QLT_RECORD_FIELD_COUNT}, {21, 0, QLT_RECORD_FIELD_COUNT},
      {3, 0, QLT_RECORD_SLOT_SIZE},     {3, 1026, QLT_RECORD_SLOT_SIZE},
      {3, -5, QLT_RECORD_SLOT_SIZE},
  };
  SlotBlock good(3, 10);
  for (const SlotCase& c : slotCases) {
    SlotBlock block(3, 10);
    block.slots()->slotCount = c.count;
    block.slots()->slotSize = c.size;
    ASSERT_EQ(QltDllGetFirstRecord(good.slots()), 0);
    EXPECT_EQ(QltDllGetNextRecord(block.slots()), c.code) << c.count << " x " << c.size;
    EXPECT_TRUE(block.untouched());
    EXPECT_EQ(QltDllGetNextRecord(good.slots()), QLT_RECORD_NO_CURRENT);
    EXPECT_EQ(QltDllGetFirstRecord(block.slots()), c.code);
    EXPECT_EQ(QltDllGetNextRecord(good.slots()), QLT_RECORD_NO_CURRENT);
    EXPECT_TRUE(block.untouched());
  }
  ASSERT_EQ(QltDllGetFirstRecord(good.slots()), 0);
  EXPECT_EQ(QltDllGetNextRecord(nullptr), QLT_RECORD_NULL);
  EXPECT_EQ(QltDllGetNextRecord(good.slots()), QLT_RECORD_NO_CURRENT);
  EXPECT_EQ(QltDllGetFirstRecord(nullptr), QLT_RECORD_NULL);

  struct PackedCase {
    std::int32_t count, size;
    bool null;
    std::int32_t code;
  };
  const PackedCase packedCases[] = {
      {1, 10, true, QLT_RECORD_NULL},         {0, 0, true, QLT_RECORD_NULL},
      {0, 10, false, QLT_RECORD_FIELD_COUNT}, {21, 0, false, QLT_RECORD_FIELD_COUNT},
      {3, 0, false, QLT_RECORD_NO_ROOM},      {3, -1, false, QLT_RECORD_NO_ROOM},
  };
  PackedBlock goodBuffer(100);
  for (const PackedCase& c : packedCases) {
    PackedBlock block(16);
    char* buffer = c.null ? nullptr : block.data();
    ASSERT_EQ(QltDllGetFirstRecordPacked(3, 100, goodBuffer.data()), 0);
    EXPECT_EQ(QltDllGetNextRecordPacked(c.count, c.size, buffer), c.code)
        << c.count << " x " << c.size;
    EXPECT_EQ(QltDllGetNextRecordPacked(3, 100, goodBuffer.data()), QLT_RECORD_NO_CURRENT);
    EXPECT_EQ(QltDllGetFirstRecordPacked(c.count, c.size, buffer), c.code);
    EXPECT_EQ(QltDllGetNextRecordPacked(3, 100, goodBuffer.data()), QLT_RECORD_NO_CURRENT);
    EXPECT_TRUE(block.untouched());
  }
  // The argument checks come before the check for a data record.
  QltDllImportClose();
  EXPECT_EQ(QltDllGetFirstRecordPacked(3, 0, goodBuffer.data()), QLT_RECORD_NO_ROOM);
  SlotBlock bad(3, 0);
  EXPECT_EQ(QltDllGetFirstRecord(bad.slots()), QLT_RECORD_SLOT_SIZE);
}

TEST_F(Records, SlotsTakeTheFieldsThatComeInOrderAndCutLongTexts) {
  const std::string thirty(30, 'v');
  openData({body({"a", "b", "c"}), body({"1", "2", "3", "4", "5"}),
            bodyWithIndexes({{0, "x"}, {1, "y"}, {3, "w"}, {4, "v"}}),
            bodyWithIndexes({{1, "p"}, {0, "q"}}), body({thirty, "next", thirty})});
  struct Case {
    std::int32_t count, size;
    std::vector<Fields> rows;
  };
  const Case cases[] = {
      {5,
       50,
       {{"a", "b", "c", "", ""},
        {"1", "2", "3", "4", "5"},
        {"x", "y", "", "", ""},
        {"", "", "", "", ""},
        {thirty, "next", thirty, "", ""}}},
      {3,
       50,
       {{"a", "b", "c"}, {"1", "2", "3"}, {"x", "y", ""}, {"", "", ""}, {thirty, "next", thirty}}},
      {2, 10, {{"a", "b"}, {"1", "2"}, {"x", "y"}, {"", ""}, {"vvvvvvvvv", "next"}}},
      {3, 1, {{"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readAllSlots(c.count, c.size), c.rows) << c.count << " x " << c.size;
  }
}

TEST_F(Records, APackedTextEndsInsideTheBuffer) {
  openData({body({"abc", "defgh", "ij"}), body({std::string(1030, 'L'), "after"})});
  PackedBlock ten(10);
  ASSERT_EQ(QltDllGetFirstRecordPacked(3, 10, ten.data()), 0);
  EXPECT_EQ(ten.bytes(10), std::string("abc\0defgh\0", 10));
  EXPECT_TRUE(ten.guardIntact());

  PackedBlock eight(8);
  ASSERT_EQ(QltDllGetFirstRecordPacked(3, 8, eight.data()), 0);
  EXPECT_EQ(eight.bytes(8), std::string("abc\0def\0", 8));
  EXPECT_TRUE(eight.guardIntact());

  PackedBlock one(1);
  ASSERT_EQ(QltDllGetFirstRecordPacked(3, 1, one.data()), 0);
  EXPECT_EQ(one.bytes(1), std::string(1, '\0'));
  EXPECT_TRUE(one.guardIntact());

  PackedBlock large(4000);
  ASSERT_EQ(QltDllGetNextRecordPacked(2, 4000, large.data()), 0);
  EXPECT_EQ(large.cells(2), (Fields{std::string(1024, 'L'), "after"}));
  EXPECT_EQ(large.bytes(1025 + 6).substr(1025), std::string("after\0", 6));
}

TEST_F(Records, PackedFieldsThatAreMissingConsumeTheBytesThatFollow) {
  // The last record ends the file: after its closing byte every read gives the end.
  openData({body({"one", "two"}) + std::string("\x02zz\0", 4) + std::string("\x03", 1),
            body({"last", "record"})});
  PackedBlock block(200);
  ASSERT_EQ(QltDllGetFirstRecordPacked(5, 200, block.data()), 0);
  EXPECT_EQ(block.cells(5), (Fields{"one", "two", "", "", ""}))
      << "the closing FF makes field 2 empty, then the byte 02 is not index 3";
  ASSERT_EQ(QltDllGetFirstRecordPacked(3, 200, block.data()), 0);
  EXPECT_EQ(block.cells(3), (Fields{"one", "two", ""}));

  openData({body({"one"}) + std::string("\x02zz\0", 4), body({"last", "record"})});
  ASSERT_EQ(QltDllGetFirstRecordPacked(3, 200, block.data()), 0);
  EXPECT_EQ(block.cells(3), (Fields{"one", "", "zz"}))
      << "a byte after the record that equals the next index starts a text";
  ASSERT_EQ(QltDllGetNextRecordPacked(5, 200, block.data()), 0);
  EXPECT_EQ(block.cells(5), (Fields{"last", "record", "", "", ""}));
  ASSERT_EQ(QltDllGetNextRecordPacked(5, 200, block.data()), QLT_RECORD_END);
}

TEST_F(Records, OnlyDataRecordsAreReturnedWhateverTheirFlagsOrOffsets) {
  RawDatabase db;
  const std::string second = body({"second"});
  const std::string first = body({"first"});
  db.records = {{t::kDataFout, body({"fout"})},
                {0xF0 | t::kData, body({"flagged"})},
                {t::kLabels, body({"a"})},
                {t::kData, second},
                {t::kData, first},
                {0x40 | t::kDataFout, body({"fout again"})},
                {0x20 | t::kData, body({"last"})}};
  // Swap the offsets of "second" and "first": list order counts, not file order.
  const std::string file = rawFile(db);
  RawDatabase swapped = db;
  const std::uint32_t secondAt = static_cast<std::uint32_t>(file.find(second));
  const std::uint32_t firstAt = static_cast<std::uint32_t>(file.find(first));
  swapped.records[3].offset = firstAt;
  swapped.records[4].offset = secondAt;
  open(rawFile(swapped));
  const std::vector<Fields> want = {{"flagged"}, {"first"}, {"second"}, {"last"}};
  EXPECT_EQ(readAllSlots(1), want);
  EXPECT_EQ(readAllPacked(1), want);
}

TEST_F(Records, ADamagedRecordStopsTheIterationThere) {
  std::string damaged = body({"bad"});
  damaged[0] = 0x00;
  RawDatabase db;
  db.records = {{t::kData, body({"one"})},
                {t::kData, damaged},
                {t::kData, body({"three"})},
                {t::kData, body({"beyond"}), 0x7FFFFFF0u}};
  open(rawFile(db));
  SlotBlock slots(2, 10);
  ASSERT_EQ(QltDllGetFirstRecord(slots.slots()), 0);
  slots.fill();
  EXPECT_EQ(QltDllGetNextRecord(slots.slots()), QLT_RECORD_DAMAGED);
  EXPECT_EQ(slots.cells(), Fields(2)) << "-5 from the slot function empties every slot";
  EXPECT_EQ(QltDllGetNextRecord(slots.slots()), QLT_RECORD_NO_CURRENT);
  ASSERT_EQ(QltDllGetFirstRecord(slots.slots()), 0);
  EXPECT_EQ(slots.slot(0), "one");

  PackedBlock packed(50);
  ASSERT_EQ(QltDllGetFirstRecordPacked(1, 50, packed.data()), 0);
  PackedBlock fresh(50);
  EXPECT_EQ(QltDllGetNextRecordPacked(1, 50, fresh.data()), QLT_RECORD_DAMAGED);
  EXPECT_TRUE(fresh.untouched()) << "-5 from the packed function writes nothing";
  EXPECT_EQ(QltDllGetNextRecordPacked(1, 50, fresh.data()), QLT_RECORD_NO_CURRENT);

  // A record whose offset lies beyond the end of the file is damaged too.
  RawDatabase beyond;
  beyond.records = {{t::kData, body({"x"}), 0xFFFFFFFFu}};
  open(rawFile(beyond));
  EXPECT_EQ(QltDllGetFirstRecord(slots.slots()), QLT_RECORD_DAMAGED);
  EXPECT_EQ(QltDllGetFirstRecordPacked(1, 50, fresh.data()), QLT_RECORD_DAMAGED);
  EXPECT_TRUE(fresh.untouched());
}

TEST_F(Records, AWholeTypeTextComesFromItsNotedPosition) {
  Table table = threeRows();
  table.types[0] = "T" + std::string(1023, 'd');
  table.types[1] = "D";
  table.types[2] = "Tabc" + std::string(36, 'x');
  table.types.resize(3);  // fields 4..20 are not in the DataType record
  openTable(table);
  char whole[1025];
  ASSERT_EQ(QltDllGetOneFieldType(whole, sizeof whole, 1), 0);
  EXPECT_EQ(std::string(whole), table.types[0]) << "1024 characters arrive whole";
  ASSERT_EQ(QltDllGetOneFieldType(whole, sizeof whole, 3), 0);
  EXPECT_EQ(std::string(whole), table.types[2]);
  ASSERT_EQ(QltDllGetOneFieldType(whole, 5, 3), 0);
  EXPECT_STREQ(whole, "Tabc");
  std::strcpy(whole, "full");
  ASSERT_EQ(QltDllGetOneFieldType(whole, 1, 2), 0);
  EXPECT_EQ(std::string(whole, 5), std::string("\0ull\0", 5)) << "size 1 gives an empty text";
  std::strcpy(whole, "full");
  ASSERT_EQ(QltDllGetOneFieldType(whole, sizeof whole, 4), 0);
  EXPECT_STREQ(whole, "") << "a field the DataType record does not hold";
  for (const std::int32_t bad : {0, 21, -1}) {
    std::strcpy(whole, "full");
    EXPECT_EQ(QltDllGetOneFieldType(whole, sizeof whole, bad), QLT_TYPE_BAD_FIELD) << bad;
    EXPECT_STREQ(whole, "");
  }
  for (const std::int32_t size : {0, -1}) {
    std::strcpy(whole, "full");
    EXPECT_EQ(QltDllGetOneFieldType(whole, size, 1), QLT_TYPE_NO_ROOM) << size;
    EXPECT_STREQ(whole, "full") << "no room: nothing written";
  }
  EXPECT_EQ(QltDllGetOneFieldType(nullptr, 10, 1), QLT_TYPE_NO_ROOM);
}

TEST_F(Records, TypeTextsNeedASoundDataTypeRecord) {
  std::string damaged = body({"T", "D"});
  damaged[5] = 0x01;
  RawDatabase db;
  db.records = {{t::kTypes, damaged}, {t::kTypes, body({"T"})}};
  open(rawFile(db));
  char type[16] = "full";
  EXPECT_EQ(QltDllGetOneFieldType(type, sizeof type, 1), QLT_TYPE_DAMAGED);
  EXPECT_STREQ(type, "");
  EXPECT_EQ(QltDllGetOneFieldType(type, sizeof type, 21), QLT_TYPE_DAMAGED)
      << "the marker is checked before the field number";

  db.records = {{t::kLabels, body({"a"})}};
  open(rawFile(db));
  std::strcpy(type, "full");
  EXPECT_EQ(QltDllGetOneFieldType(type, sizeof type, 0), QLT_TYPE_NONE);
  EXPECT_STREQ(type, "");
}

}  // namespace
