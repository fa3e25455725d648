// Data records in slots and packed, the iteration's states, whole type texts, and the arguments
// of every reading call at and beyond their limits.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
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

// Fixture for reading an imported database through the exported calls. A test opens a file in its
// own scratch directory, and the teardown closes whatever is open and checks that no call along
// the way wrote to the last-error cell. Several tests close the database themselves, so the
// teardown's close also has to work with nothing open.
class Records : public ::testing::Test {
 protected:
  // The number is a marker: the teardown compares against the same value, so the two must change
  // together.
  void SetUp() override { quillet::api::lastError = -77; }
  void TearDown() override {
    // Closing comes before the comparison so that the close itself is covered by it, and so that
    // the file is no longer in use when dir is destroyed with the fixture.
    QltDllImportClose();
    EXPECT_EQ(quillet::api::lastError, -77) << "the reader never changes the last-error cell";
  }

  // Takes the file's bytes as they are, so a test can give it damaged records and odd offsets.
  // Some tests call it again without closing, and then expect the new database's records, so an
  // open has to replace the one before it.
  void open(const std::string& bytes) {
    ASSERT_EQ(QltDllImportOpen(dir.write("db.pdb", bytes).c_str(), &header), 0);
  }
  // Goes through writeTable rather than raw bytes, so these tests read back a file as the writer
  // lays it out.
  void openTable(const Table& table) {
    const std::string path = dir.path("table.pdb");
    ASSERT_TRUE(t::writeTable(path, table)) << path;
    ASSERT_EQ(QltDllImportOpen(path.c_str(), &header), 0);
  }
  // A database whose data records hold the given bodies, after the four special records.
  void openData(const std::vector<std::string>& bodies) {
    // The labels name three fields, but the bodies that follow may hold more or fewer: the reading
    // calls go by the count the caller passes, not by the labels.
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

// The rows cover a full record, one with an empty text between two others, and one with nothing
// but empty texts, which must still count as a record.
Table threeRows() {
  Table table;
  table.labels = {"Name", "City", "Phone"};
  table.types = Fields(20, "T");
  table.rows = {{"Ann", "Rome", "1"}, {"Bob", "", "22"}, {"", "", ""}};
  return table;
}

// Each readAll helper begins with a first-record call, so the three passes don't depend on where
// the previous one ended. In the last pass a slot of 2 bytes holds one character and its NUL:
// "Rome" becomes "R" and "22" becomes "2".
TEST_F(Records, SlotAndPackedReadingGiveEveryRecordInListOrder) {
  const Table table = threeRows();
  openTable(table);
  EXPECT_EQ(readAllSlots(3), table.rows);
  EXPECT_EQ(readAllPacked(3), table.rows);
  EXPECT_EQ(readAllSlots(3, 2),
            (std::vector<Fields>{{"A", "R", "1"}, {"B", "", "2"}, {"", "", ""}}));
}

// Reaching the end drops the current record. The next call after the last record reports the end,
// and a further one finds no current record until a first-record call starts again. Both families
// of calls are taken through this, since they differ in what they write at the end.
TEST_F(Records, TheEndOfTheRecordsGivesEndOnceThenNoCurrent) {
  openTable(threeRows());
  SlotBlock slots(3, 20);
  PackedBlock packed(100);
  ASSERT_EQ(QltDllGetFirstRecord(slots.slots()), 0);
  ASSERT_EQ(QltDllGetNextRecord(slots.slots()), 0);
  ASSERT_EQ(QltDllGetNextRecordPacked(3, 100, packed.data()), 0);
  // The slots still hold a record's texts here. Filling them makes sure that the empty texts
  // checked below were written by the call that reports the end.
  slots.fill();
  EXPECT_EQ(QltDllGetNextRecord(slots.slots()), QLT_RECORD_END);
  EXPECT_EQ(slots.cells(), Fields(3)) << "-8 from the slot function empties every slot";
  slots.fill();
  EXPECT_EQ(QltDllGetNextRecord(slots.slots()), QLT_RECORD_NO_CURRENT);
  EXPECT_TRUE(slots.untouched());
  EXPECT_EQ(QltDllGetNextRecordPacked(3, 100, packed.data()), QLT_RECORD_NO_CURRENT);

  // With three records, one first call and two next calls stand on the last one, so the following
  // next call is the one that must report the end.
  ASSERT_EQ(QltDllGetFirstRecordPacked(3, 100, packed.data()), 0);
  ASSERT_EQ(QltDllGetNextRecordPacked(3, 100, packed.data()), 0);
  ASSERT_EQ(QltDllGetNextRecordPacked(3, 100, packed.data()), 0);
  // A fresh block is needed because packed already holds texts from successful calls and could not
  // show that nothing was written.
  PackedBlock untouched(100);
  EXPECT_EQ(QltDllGetNextRecordPacked(3, 100, untouched.data()), QLT_RECORD_END);
  EXPECT_TRUE(untouched.untouched()) << "-8 from the packed function writes nothing";
  EXPECT_EQ(QltDllGetNextRecordPacked(3, 100, untouched.data()), QLT_RECORD_NO_CURRENT);
}

// There is one position for both families: the slot call takes "Ann", the packed call takes "Bob",
// and the next slot call gets the third record, not the second.
TEST_F(Records, SlotAndPackedCallsShareOneIteration) {
  openTable(threeRows());
  SlotBlock slots(3, 20);
  PackedBlock packed(100);
  ASSERT_EQ(QltDllGetFirstRecord(slots.slots()), 0);
  ASSERT_EQ(QltDllGetNextRecordPacked(3, 100, packed.data()), 0);
  EXPECT_EQ(packed.cells(3), (Fields{"Bob", "", "22"}));
  ASSERT_EQ(QltDllGetNextRecord(slots.slots()), 0);
  // The third record is all empty, and the slots held "Ann", "Rome" and "1" before, so this also
  // shows that old texts are overwritten.
  EXPECT_EQ(slots.cells(), Fields(3));
  char type[32];
  ASSERT_EQ(QltDllGetFirstRecordPacked(3, 100, packed.data()), 0);
  ASSERT_EQ(QltDllGetOneFieldType(type, sizeof type, 2), 0);
  EXPECT_STREQ(type, "T");
  ASSERT_EQ(QltDllGetNextRecord(slots.slots()), 0) << "a type text leaves the iteration alone";
  EXPECT_EQ(slots.cells(), (Fields{"Bob", "", "22"}));
}

// Having no records and having no open file look the same to a caller: the first call gives NONE
// and the next call gives NO_CURRENT, with the buffers left alone. A failed first call does not
// start an iteration.
TEST_F(Records, WithoutDataRecordsOrWithNothingOpenThereIsNoFirstRecord) {
  Table empty;
  empty.labels = {"a"};
  openTable(empty);
  SlotBlock slots(1, 10);
  PackedBlock packed(10);
  // Starts non-empty so that the empty text expected after the close must come from the type call.
  char type[8] = "x";
  EXPECT_EQ(QltDllGetFirstRecord(slots.slots()), QLT_RECORD_NONE);
  EXPECT_EQ(QltDllGetNextRecord(slots.slots()), QLT_RECORD_NO_CURRENT);
  EXPECT_EQ(QltDllGetFirstRecordPacked(1, 10, packed.data()), QLT_RECORD_NONE);
  EXPECT_EQ(QltDllGetNextRecordPacked(1, 10, packed.data()), QLT_RECORD_NO_CURRENT);
  EXPECT_TRUE(slots.untouched());
  EXPECT_TRUE(packed.untouched());

  openTable(threeRows());
  ASSERT_EQ(QltDllGetFirstRecord(slots.slots()), 0);
  // Two records were still to come, so NO_CURRENT below shows that closing ends the iteration
  // rather than the records running out.
  EXPECT_EQ(QltDllImportClose(), 0);
  // The successful first call wrote "Ann" into the slot, so the block must be refilled before
  // untouched() can say anything about the calls after the close.
  slots.fill();
  EXPECT_EQ(QltDllGetNextRecord(slots.slots()), QLT_RECORD_NO_CURRENT);
  EXPECT_EQ(QltDllGetFirstRecord(slots.slots()), QLT_RECORD_NONE);
  EXPECT_EQ(QltDllGetFirstRecordPacked(1, 10, packed.data()), QLT_RECORD_NONE);
  EXPECT_EQ(QltDllGetOneFieldType(type, sizeof type, 1), QLT_TYPE_NONE);
  EXPECT_STREQ(type, "");
  EXPECT_TRUE(slots.untouched());
  EXPECT_TRUE(packed.untouched());
}

// Three records of three one-letter fields, and a type text for every field.
Table letters() {
  Table table;
  table.labels = {"Name", "City", "Note"};
  // Five characters, so that the size cases can cut the text at different places; it needs 6 bytes
  // with its NUL.
  table.types = Fields(20, "Tdata");
  table.lengths = Fields(20, "12");
  table.rows = {{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}};
  return table;
}

// Counts from 1 to 20 and slot sizes from 1 to 1025 are accepted. Beyond that, the call must
// refuse before it writes a slot, and the refusal also ends the iteration that was running.
TEST_F(Records, SlotCountsAndSizesAtAndBeyondTheirLimits) {
  openTable(letters());
  struct Case {
    std::int32_t count, size, expected;
  };
  // The order of the checks is part of what is tested: {21, 0} is wrong in both values and must
  // report the count. {INT_MAX, INT_MAX} must be refused the same way, before any slot position is
  // worked out from it.
  const Case cases[] = {
      {1, 1, 0},
      {20, 1025, 0},
      {1, 1025, 0},
      {20, 1, 0},
      {0, 10, QLT_RECORD_FIELD_COUNT},
      {21, 10, QLT_RECORD_FIELD_COUNT},
      {-1, 10, QLT_RECORD_FIELD_COUNT},
      {INT_MIN, 10, QLT_RECORD_FIELD_COUNT},
      {INT_MAX, 10, QLT_RECORD_FIELD_COUNT},
      {21, 0, QLT_RECORD_FIELD_COUNT},
      {INT_MAX, INT_MAX, QLT_RECORD_FIELD_COUNT},
      {3, 0, QLT_RECORD_SLOT_SIZE},
      {3, 1026, QLT_RECORD_SLOT_SIZE},
      {3, -1, QLT_RECORD_SLOT_SIZE},
      {3, -5, QLT_RECORD_SLOT_SIZE},
      {3, INT_MIN, QLT_RECORD_SLOT_SIZE},
      {3, INT_MAX, QLT_RECORD_SLOT_SIZE},
  };
  SlotBlock good(3, 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "count " << c.count << ", size " << c.size);
    // A refused call may not touch any slot, so its block holds no slots at all: only the
    // guard bytes, which must stay as they are.
    const bool accepted = c.expected == 0;
    SlotBlock block(accepted ? c.count : 0, accepted ? c.size : 0);
    // The header now claims slots that a refused case's block does not have, so slot(), cells()
    // and fill-by-count helpers may not be used on it; untouched() and guardIntact() go by the
    // allocation's real size.
    block.slots()->slotCount = c.count;
    block.slots()->slotSize = c.size;
    if (accepted) {
      EXPECT_EQ(QltDllGetFirstRecord(block.slots()), 0);
      EXPECT_TRUE(block.guardIntact());
      // Size 1 leaves room for the NUL alone, so the expected text is empty; with 1025 the letter
      // arrives whole.
      EXPECT_EQ(block.slot(0), std::string("a").substr(0, static_cast<std::size_t>(c.size - 1)));
      EXPECT_EQ(QltDllGetNextRecord(block.slots()), 0);
      EXPECT_TRUE(block.guardIntact());
      // The case's block took the first two records, so this differently shaped block receives the
      // third. Count and size belong to a call, not to the iteration.
      EXPECT_EQ(QltDllGetNextRecord(good.slots()), 0) << "the iteration goes on";
      EXPECT_EQ(good.cells(), (Fields{"g", "h", "i"}));
      continue;
    }
    // Refused as a first call and as a next call, writing nothing; each refusal ends the
    // iteration.
    EXPECT_EQ(QltDllGetFirstRecord(block.slots()), c.expected);
    EXPECT_TRUE(block.untouched());
    EXPECT_EQ(QltDllGetNextRecord(good.slots()), QLT_RECORD_NO_CURRENT);
    // Starts an iteration again, so that the refused next call has one to end. The same is done
    // before the second refused first call, because the one at the top of a case may follow
    // another refusal and find no iteration running.
    ASSERT_EQ(QltDllGetFirstRecord(good.slots()), 0);
    EXPECT_EQ(QltDllGetNextRecord(block.slots()), c.expected);
    EXPECT_TRUE(block.untouched());
    EXPECT_EQ(QltDllGetNextRecord(good.slots()), QLT_RECORD_NO_CURRENT);
    ASSERT_EQ(QltDllGetFirstRecord(good.slots()), 0);
    EXPECT_EQ(QltDllGetFirstRecord(block.slots()), c.expected);
    EXPECT_TRUE(block.untouched());
    EXPECT_EQ(QltDllGetNextRecord(good.slots()), QLT_RECORD_NO_CURRENT);
  }
  // A null block is refused like a bad count or size, and it ends the iteration in the same way.
  ASSERT_EQ(QltDllGetFirstRecord(good.slots()), 0);
  EXPECT_EQ(QltDllGetNextRecord(nullptr), QLT_RECORD_NULL);
  EXPECT_EQ(QltDllGetNextRecord(good.slots()), QLT_RECORD_NO_CURRENT);
  EXPECT_EQ(QltDllGetFirstRecord(nullptr), QLT_RECORD_NULL);
  // The argument checks come before the check for a data record.
  QltDllImportClose();
  SlotBlock bad(3, 0);
  // With nothing open, a block with a good size would get NONE here.
  EXPECT_EQ(QltDllGetFirstRecord(bad.slots()), QLT_RECORD_SLOT_SIZE);
}

TEST_F(Records, PackedCountsAndSizesAtAndBeyondTheirLimits) {
  openTable(letters());
  struct Case {
    std::int32_t count, size;
    bool null;  // no buffer at all
    std::int32_t expected;
  };
  // The cases fix the order of the checks: a null buffer comes before the count, as {0, 0, no
  // buffer} shows, and the count before the size, as {21, 0} shows. {3, 6} is an exact fit, three
  // letters with a NUL after each.
  const Case cases[] = {
      {1, 1, false, 0},
      {20, 20 * 1025, false, 0},
      {3, 6, false, 0},
      {1, 10, true, QLT_RECORD_NULL},
      {0, 0, true, QLT_RECORD_NULL},
      {3, 64, true, QLT_RECORD_NULL},
      {0, 10, false, QLT_RECORD_FIELD_COUNT},
      {0, 64, false, QLT_RECORD_FIELD_COUNT},
      {21, 64, false, QLT_RECORD_FIELD_COUNT},
      {21, 0, false, QLT_RECORD_FIELD_COUNT},
      {-1, 64, false, QLT_RECORD_FIELD_COUNT},
      {INT_MIN, 64, false, QLT_RECORD_FIELD_COUNT},
      {INT_MAX, 64, false, QLT_RECORD_FIELD_COUNT},
      {3, 0, false, QLT_RECORD_NO_ROOM},
      {3, -1, false, QLT_RECORD_NO_ROOM},
      {3, INT_MIN, false, QLT_RECORD_NO_ROOM},
  };
  PackedBlock good(100);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "count " << c.count << ", size " << c.size << (c.null ? ", no buffer" : ""));
    // For a size of 0 or less the block consists of its guard bytes alone, so a write by a refused
    // call would show in untouched().
    PackedBlock block(c.size);
    char* buffer = c.null ? nullptr : block.data();
    if (c.expected == 0) {
      EXPECT_EQ(QltDllGetFirstRecordPacked(c.count, c.size, buffer), 0);
      EXPECT_TRUE(block.guardIntact());
      const Fields all = {"a", "b", "c"};
      const Fields cells = block.cells(c.count);
      // The bound by all.size() matters for count 20, where the record has three texts and the
      // other cells are not compared here. For {1, 1} the expected text is cut to nothing.
      for (std::size_t i = 0; i < cells.size() && i < all.size(); ++i) {
        EXPECT_EQ(cells[i], all[i].substr(0, static_cast<std::size_t>(c.size) - 1));
      }
      EXPECT_EQ(QltDllGetNextRecordPacked(3, 100, good.data()), 0) << "the iteration goes on";
      EXPECT_EQ(good.cells(3), (Fields{"d", "e", "f"}));
      continue;
    }
    EXPECT_EQ(QltDllGetFirstRecordPacked(c.count, c.size, buffer), c.expected);
    EXPECT_TRUE(block.untouched());
    EXPECT_EQ(QltDllGetNextRecordPacked(3, 100, good.data()), QLT_RECORD_NO_CURRENT);
    // As with the slots, each refusal needs a running iteration to end, so one is started before
    // the refused next call and again before the repeated first call.
    ASSERT_EQ(QltDllGetFirstRecordPacked(3, 100, good.data()), 0);
    EXPECT_EQ(QltDllGetNextRecordPacked(c.count, c.size, buffer), c.expected);
    EXPECT_EQ(QltDllGetNextRecordPacked(3, 100, good.data()), QLT_RECORD_NO_CURRENT);
    ASSERT_EQ(QltDllGetFirstRecordPacked(3, 100, good.data()), 0);
    EXPECT_EQ(QltDllGetFirstRecordPacked(c.count, c.size, buffer), c.expected);
    EXPECT_EQ(QltDllGetNextRecordPacked(3, 100, good.data()), QLT_RECORD_NO_CURRENT);
    EXPECT_TRUE(block.untouched());
  }
  // The argument checks come before the check for a data record.
  QltDllImportClose();
  EXPECT_EQ(QltDllGetFirstRecordPacked(3, 0, good.data()), QLT_RECORD_NO_ROOM);
}

// Field numbers count from 1 here, unlike the index bytes in a record, which begin at 0. A bad
// field number and a missing room are told apart by what is written: the first empties the text,
// the second leaves the buffer alone.
TEST_F(Records, TypeTextFieldNumbersAndSizesAtAndBeyondTheirLimits) {
  openTable(letters());
  struct FieldCase {
    std::int32_t field, expected;
    const char* text;
  };
  const FieldCase fields[] = {
      {INT_MIN, QLT_TYPE_BAD_FIELD, ""},
      {-1, QLT_TYPE_BAD_FIELD, ""},
      {0, QLT_TYPE_BAD_FIELD, ""},
      {1, 0, "Tdata"},
      {20, 0, "Tdata"},
      {21, QLT_TYPE_BAD_FIELD, ""},
      {INT_MAX, QLT_TYPE_BAD_FIELD, ""},
  };
  for (const FieldCase& c : fields) {
    SCOPED_TRACE(testing::Message() << "field " << c.field);
    // The block starts full of fill bytes, so an empty text for a refused field means that the
    // call wrote a NUL.
    PackedBlock text(QLT_INFO_WIDTH);
    EXPECT_EQ(QltDllGetOneFieldType(text.data(), QLT_INFO_WIDTH, c.field), c.expected);
    EXPECT_STREQ(text.data(), c.text) << "a field number outside 1..20 empties the text";
    EXPECT_TRUE(text.guardIntact());
  }

  struct SizeCase {
    std::int32_t size, expected;
    const char* text;  // null: nothing written
  };
  // "Tdata" fits from size 6 on. Size 5 gives "Tdat" and size 1 just the NUL, and both still
  // return 0: a cut text is not an error.
  const SizeCase sizes[] = {
      {INT_MIN, QLT_TYPE_NO_ROOM, nullptr},
      {-1, QLT_TYPE_NO_ROOM, nullptr},
      {0, QLT_TYPE_NO_ROOM, nullptr},
      {1, 0, ""},
      {2, 0, "T"},
      {5, 0, "Tdat"},
      {6, 0, "Tdata"},
      {QLT_INFO_WIDTH, 0, "Tdata"},
  };
  for (const SizeCase& c : sizes) {
    SCOPED_TRACE(testing::Message() << "size " << c.size);
    // For sizes of 0 or less the call is still handed 16 real bytes, so a write despite the
    // refusal would be seen.
    PackedBlock text(c.size > 0 ? c.size : 16);
    EXPECT_EQ(QltDllGetOneFieldType(text.data(), c.size, 2), c.expected);
    if (c.text == nullptr) {
      EXPECT_TRUE(text.untouched()) << "no room: nothing written";
    } else {
      EXPECT_STREQ(text.data(), c.text);
      EXPECT_TRUE(text.guardIntact());
    }
  }
  for (const std::int32_t size : {10, 64}) {
    EXPECT_EQ(QltDllGetOneFieldType(nullptr, size, 1), QLT_TYPE_NO_ROOM) << size;
  }

  QltDllImportClose();
  char text[8] = "x";
  EXPECT_EQ(QltDllGetOneFieldType(text, sizeof text, INT_MIN), QLT_TYPE_NONE)
      << "with nothing open there is no type text, whatever the field number";
}

// Slot reading takes texts while the index bytes run 0, 1, 2 and so on. The first index out of
// order ends the taking, the remaining slots become empty, and the call still succeeds.
TEST_F(Records, SlotsTakeTheFieldsThatComeInOrderAndCutLongTexts) {
  const std::string thirty(30, 'v');
  // The third record jumps from index 1 to 3, so "w" and "v" are dropped even when five slots are
  // asked for. The fourth begins with index 1, so no slot gets a text.
  openData({body({"a", "b", "c"}), body({"1", "2", "3", "4", "5"}),
            bodyWithIndexes({{0, "x"}, {1, "y"}, {3, "w"}, {4, "v"}}),
            bodyWithIndexes({{1, "p"}, {0, "q"}}), body({thirty, "next", thirty})});
  struct Case {
    std::int32_t count, size;
    std::vector<Fields> rows;
  };
  // In the case of 2 slots of 10 bytes, the thirty letters are cut to nine, yet "next" arrives in
  // its own slot: the rest of a cut text must be skipped, not read as the next field.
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

// Packed texts share one buffer, so what earlier texts use decides how much is left. Running out
// of room cuts or drops texts but keeps a NUL at the end, and the call returns 0.
TEST_F(Records, APackedTextEndsInsideTheBuffer) {
  openData({body({"abc", "defgh", "ij"}), body({std::string(1030, 'L'), "after"})});
  PackedBlock ten(10);
  ASSERT_EQ(QltDllGetFirstRecordPacked(3, 10, ten.data()), 0);
  // "abc" and "defgh" take 4 and 6 bytes with their NULs and fill the 10 exactly, so "ij" is
  // dropped without a trace.
  EXPECT_EQ(ten.bytes(10), std::string("abc\0defgh\0", 10));
  EXPECT_TRUE(ten.guardIntact());

  PackedBlock eight(8);
  ASSERT_EQ(QltDllGetFirstRecordPacked(3, 8, eight.data()), 0);
  // After the 4 bytes of "abc", 4 are left, so "defgh" is cut to "def" and its NUL.
  EXPECT_EQ(eight.bytes(8), std::string("abc\0def\0", 8));
  EXPECT_TRUE(eight.guardIntact());

  PackedBlock one(1);
  ASSERT_EQ(QltDllGetFirstRecordPacked(3, 1, one.data()), 0);
  EXPECT_EQ(one.bytes(1), std::string(1, '\0'));
  EXPECT_TRUE(one.guardIntact());

  PackedBlock large(4000);
  ASSERT_EQ(QltDllGetNextRecordPacked(2, 4000, large.data()), 0);
  // The buffer has room for all 1030 letters, so the cut to 1024 is a limit on a single text. With
  // its NUL that text takes 1025 bytes, which is why "after" must begin at offset 1025.
  EXPECT_EQ(large.cells(2), (Fields{std::string(1024, 'L'), "after"}));
  EXPECT_EQ(large.bytes(1025 + 6).substr(1025), std::string("after\0", 6));
}

// Unlike slot reading, packed reading does not stop at the first index that fails to match. Such a
// field becomes empty and uses up one byte, and the next field is tried on the byte after it, even
// past the record's closing byte.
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

  // Field 1 meets the closing FF and is empty; field 2 then meets the byte 02, which matches, and
  // takes "zz". The explicit length of 4 keeps the NUL in the literal.
  openData({body({"one"}) + std::string("\x02zz\0", 4), body({"last", "record"})});
  ASSERT_EQ(QltDllGetFirstRecordPacked(3, 200, block.data()), 0);
  EXPECT_EQ(block.cells(3), (Fields{"one", "", "zz"}))
      << "a byte after the record that equals the next index starts a text";
  ASSERT_EQ(QltDllGetNextRecordPacked(5, 200, block.data()), 0);
  EXPECT_EQ(block.cells(5), (Fields{"last", "record", "", "", ""}));
  ASSERT_EQ(QltDllGetNextRecordPacked(5, 200, block.data()), QLT_RECORD_END);
}

// The record kind is judged without the flag bits: 0xF0 | kData is still a data record, and 0x40 |
// kDataFout is still left out. A data record listed before the labels counts as well.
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
  // The file is built twice: the first one shows where the two bodies land, and the second gives
  // those places to the opposite entries. This needs rawFile to put the bodies in the same places
  // both times.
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

// Damage is found when the record is read, not when the file is opened, so the open succeeds and
// "one" is still readable. The iteration ends at the damaged record instead of going on to
// "three".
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
  // The damage does not spoil the open database: a first call starts again from the sound record.
  ASSERT_EQ(QltDllGetFirstRecord(slots.slots()), 0);
  EXPECT_EQ(slots.slot(0), "one");

  PackedBlock packed(50);
  ASSERT_EQ(QltDllGetFirstRecordPacked(1, 50, packed.data()), 0);
  // packed already holds "one", so a block that still has its fill is needed to show that the
  // failing call wrote nothing.
  PackedBlock fresh(50);
  EXPECT_EQ(QltDllGetNextRecordPacked(1, 50, fresh.data()), QLT_RECORD_DAMAGED);
  EXPECT_TRUE(fresh.untouched()) << "-5 from the packed function writes nothing";
  EXPECT_EQ(QltDllGetNextRecordPacked(1, 50, fresh.data()), QLT_RECORD_NO_CURRENT);

  // A record whose offset lies beyond the end of the file is damaged too.
  RawDatabase beyond;
  // The largest 32-bit offset; read as a signed number it would be -1, which must not pass for a
  // position inside the file.
  beyond.records = {{t::kData, body({"x"}), 0xFFFFFFFFu}};
  open(rawFile(beyond));
  EXPECT_EQ(QltDllGetFirstRecord(slots.slots()), QLT_RECORD_DAMAGED);
  EXPECT_EQ(QltDllGetFirstRecordPacked(1, 50, fresh.data()), QLT_RECORD_DAMAGED);
  EXPECT_TRUE(fresh.untouched());
}

TEST_F(Records, AWholeTypeTextComesFromItsNotedPosition) {
  Table table = threeRows();
  // 1024 characters in all, which with the NUL exactly fill the 1025 bytes of whole.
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
  // Old contents make the extent of the write visible: with size 1 just the first byte may change,
  // so "ull" must remain behind the NUL.
  std::strcpy(whole, "full");
  ASSERT_EQ(QltDllGetOneFieldType(whole, 1, 2), 0);
  EXPECT_EQ(std::string(whole, 5), std::string("\0ull\0", 5)) << "size 1 gives an empty text";
  std::strcpy(whole, "full");
  // A field that the type record lacks is not an error: the call returns 0 with an empty text,
  // unlike a number outside 1 to 20.
  ASSERT_EQ(QltDllGetOneFieldType(whole, sizeof whole, 4), 0);
  EXPECT_STREQ(whole, "") << "a field the DataType record does not hold";
}

// Three checks come in a fixed order: whether there is a type record, whether it is sound, and
// then the field number. Field 21 therefore reports damage here, and field 0 reports NONE when
// there is no type record at all.
TEST_F(Records, TypeTextsNeedASoundDataTypeRecord) {
  std::string damaged = body({"T", "D"});
  damaged[5] = 0x01;
  RawDatabase db;
  // The second type record is sound but must not stand in for the damaged first one.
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
