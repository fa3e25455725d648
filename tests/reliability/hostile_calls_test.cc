// Hostile calls through the exported interface: indexes, counts and sizes at and beyond their
// limits, handles that name no job, record lists that point where no record is, and settings
// whose texts fill their fields without a NUL. Each must give its documented code and touch no
// memory or file it should not.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "api/quillet.h"
#include "tests/convert/conversion_fixture.h"
#include "tests/import/database_files.h"
#include "tests/import/read_back.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace t = quillet::test;
using t::Fields;

// A database of three records of three fields, with a type text per field.
std::string writeSoundDatabase(const t::ScratchDir& dir) {
  // The rows have three fields, but twenty type texts are stored, so a type can be asked for at
  // the last field number, 20, as well as at 1.
  t::Table table;
  table.labels = {"Name", "City", "Note"};
  table.types = Fields(20, "Tdata");
  table.lengths = Fields(20, "12");
  table.rows = {{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}};
  const std::string path = dir.path("sound.pdb");
  t::writeTable(path, table);
  return path;
}

// The jobs and the open import live in the library, not in this object, so they would outlast a
// test. The reset on both sides keeps one test's jobs from the next. The destructor's body runs
// before dir is destroyed, so the import is closed while the scratch folder's object still stands.
class HostileCalls : public ::testing::Test {
 protected:
  HostileCalls() { QltDllReset(0); }
  ~HostileCalls() override {
    QltDllImportClose();
    QltDllReset(0);
  }
  // Returns void because gtest's ASSERT macros return from the function they stand in; a failed
  // open ends this helper, not the test that called it.
  void openSound() {
    ImportHeader header;
    // The temporary path string lives until the whole expression ends, so its c_str() stays valid
    // during the call.
    ASSERT_EQ(QltDllImportOpen(writeSoundDatabase(dir).c_str(), &header), 0);
  }
  t::ScratchDir dir;
};

// The setters take 0 to 20, while the type getter takes 1 to 20: 0 is accepted in the first half
// and refused in the second.
TEST_F(HostileCalls, FieldIndexesOutsideTheirRangeGiveTheirCodes) {
  const int32_t job = QltDllPrep(dir.write("source.csv", "a\r\n").c_str());
  ASSERT_NE(job, 0);
  // One character over the maximum. It is passed with bad indexes only, where the index code must
  // come back whatever the value is.
  const std::string longData(QLT_TYPE_DATA_MAX + 1, 'd');
  struct Case {
    int32_t index;
    int32_t expected;
  };
  const Case cases[] = {
      {INT_MIN, QLT_SET_BAD_INDEX}, {-1, QLT_SET_BAD_INDEX},     {0, 0}, {1, 0}, {20, 0},
      {21, QLT_SET_BAD_INDEX},      {INT_MAX, QLT_SET_BAD_INDEX}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(QltDllSetFieldLabel(job, c.index, "label"), c.expected);
    // The last error follows successes too: the case for -1 leaves a refusal code behind, and the
    // next case, 0, expects to read 0 again.
    EXPECT_EQ(QltDllLastError(), c.expected);
    EXPECT_EQ(QltDllSetType(job, c.index, 'D'), c.expected);
    EXPECT_EQ(QltDllLastError(), c.expected);
    EXPECT_EQ(QltDllSetTypeData(job, c.index, "data"), c.expected);
    EXPECT_EQ(QltDllLastError(), c.expected);
    // The index is tested before the value.
    if (c.expected != 0) {
      EXPECT_EQ(QltDllSetType(job, c.index, 'x'), c.expected);
      EXPECT_EQ(QltDllSetTypeData(job, c.index, longData.c_str()), c.expected);
    }
  }

  openSound();
  for (const int32_t field : {INT_MIN, -1, 0, 21, INT_MAX}) {
    SCOPED_TRACE(field);
    char text[QLT_INFO_WIDTH];
    // Filled with 'x' so that the NUL found at text[0] must have been written by the refused call.
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(QltDllGetOneFieldType(text, sizeof text, field), QLT_TYPE_BAD_FIELD);
    EXPECT_EQ(text[0], '\0');
  }
  for (const int32_t field : {1, 20}) {
    char text[QLT_INFO_WIDTH];
    EXPECT_EQ(QltDllGetOneFieldType(text, sizeof text, field), 0);
    EXPECT_STREQ(text, "Tdata");
  }
  QltDllImportClose();
  char text[8] = "x";
  // INT_MIN is a bad field number as well, yet the answer is that no database is open: that test
  // comes before the one on the number.
  EXPECT_EQ(QltDllGetOneFieldType(text, sizeof text, INT_MIN), QLT_TYPE_NONE);
}

// The handles tried are ones dropped by a reset, fixed extremes, near misses of live handles and
// random values. The two source files and the folder listing at the end show that none of the
// calls did any work.
TEST_F(HostileCalls, StaleAndRandomHandlesNameNoJob) {
  const std::string source = dir.write("source.csv", "a\r\n");
  std::vector<int32_t> stale;
  for (int i = 0; i < 8; ++i) stale.push_back(QltDllPrep(source.c_str()));
  QltDllReset(0);
  std::set<int32_t> live;
  // Prepared after the reset, so the library holds real jobs while the bad handles are tried; a
  // lookup that fell back to some existing job would be noticed.
  for (int i = 0; i < 8; ++i) live.insert(QltDllPrep(source.c_str()));
  ASSERT_FALSE(live.count(0));

  std::vector<int32_t> handles = stale;
  handles.insert(handles.end(), {0, 1, -1, INT_MIN, INT_MAX});
  for (const int32_t handle : live) {
    // Near misses of each live handle: its two neighbours and itself with the top bit flipped. A
    // handle of 5 would add 6, 4 and 0x80000005, which is negative as an int32_t.
    handles.push_back(handle + 1);
    handles.push_back(handle - 1);
    handles.push_back(static_cast<int32_t>(static_cast<uint32_t>(handle) ^ 0x80000000u));
  }
  // A fixed seed, and the standard fixes this generator's sequence, so each run tries the same 64
  // values and a failure can be repeated.
  std::mt19937 random(8);
  for (int i = 0; i < 64; ++i) handles.push_back(static_cast<int32_t>(random()));

  const std::string extra = dir.write("extra.csv", "b\r\n");
  // The options name an output in the scratch folder, so a conversion that went ahead would add
  // out.pdb to the listing checked below.
  ConversionOptions options = t::conversionOptions(dir.path("out.pdb"));
  for (const int32_t handle : handles) {
    if (live.count(handle)) continue;  // a random value may hit a live job; it is no test then
    SCOPED_TRACE(handle);
    EXPECT_EQ(QltDllSetFieldLabel(handle, 1, "label"), QLT_SET_NO_JOB);
    EXPECT_EQ(QltDllSetType(handle, 1, 'D'), QLT_SET_NO_JOB);
    EXPECT_EQ(QltDllSetTypeData(handle, 1, "data"), QLT_SET_NO_JOB);
    EXPECT_EQ(QltDllAppendFile(handle, extra.c_str()), QLT_APPEND_NO_JOB);
    EXPECT_EQ(QltDllConv(handle, &options), QLT_CONV_NO_JOB);
    EXPECT_EQ(QltDllLastError(), QLT_CONV_NO_JOB);
  }
  EXPECT_EQ(t::readFile(source), "a\r\n");
  EXPECT_EQ(t::readFile(extra), "b\r\n");
  EXPECT_EQ(t::filesIn(dir.root()), (std::vector<std::string>{"extra.csv", "source.csv"}));
}

// A slot call takes 1 to 20 slots of 1 to 1025 bytes. Asking for fewer slots than the record has
// fields, or for more, is no error: the records here have three fields, and counts of 1 and 20
// both succeed.
TEST_F(HostileCalls, SlotCountsAndSizesAtAndBeyondTheirLimits) {
  openSound();
  struct Case {
    int32_t count;
    int32_t size;
    int32_t expected;
  };
  // In the last case both values are bad and the count's code is expected, so the count is tested
  // before the size.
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
      {3, 0, QLT_RECORD_SLOT_SIZE},
      {3, 1026, QLT_RECORD_SLOT_SIZE},
      {3, -1, QLT_RECORD_SLOT_SIZE},
      {3, INT_MIN, QLT_RECORD_SLOT_SIZE},
      {3, INT_MAX, QLT_RECORD_SLOT_SIZE},
      {INT_MAX, INT_MAX, QLT_RECORD_FIELD_COUNT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "count " << c.count << ", size " << c.size);
    // A refused call may not touch any slot, so its block holds no slots at all: only the
    // guard bytes, which must stay as they are.
    const bool accepted = c.expected == 0;
    t::SlotBlock block(accepted ? c.count : 0, accepted ? c.size : 0);
    // Set by hand because a refused case's block was built with no slots: the call is told of
    // slots that are not there and must refuse before it writes to one.
    block.slots()->slotCount = c.count;
    block.slots()->slotSize = c.size;
    EXPECT_EQ(QltDllGetFirstRecord(block.slots()), c.expected);
    EXPECT_TRUE(block.guardIntact());
    if (accepted) {
      // The slot size includes the NUL: size 1 leaves room for "" only, size 1025 for the whole
      // "a". A text that is cut still gives 0.
      EXPECT_EQ(block.slot(0), std::string("a").substr(0, static_cast<std::size_t>(c.size - 1)));
      EXPECT_EQ(QltDllGetNextRecord(block.slots()), 0);
    } else {
      EXPECT_TRUE(block.untouched());
    }
    // After a refusal the iteration has ended; after an accepted call it goes on.
    t::SlotBlock sound(3, 10);
    // An accepted case has read records one and two by now, so this call gives the third, g, h, i.
    // The slot layout may differ from call to call within one iteration.
    EXPECT_EQ(QltDllGetNextRecord(sound.slots()), accepted ? 0 : QLT_RECORD_NO_CURRENT);
    if (accepted) {
      EXPECT_EQ(sound.cells(), (Fields{"g", "h", "i"}));
    } else {
      // A next-record call refuses the same arguments once there is a current record.
      ASSERT_EQ(QltDllGetFirstRecord(sound.slots()), 0);
      EXPECT_EQ(QltDllGetNextRecord(block.slots()), c.expected);
      EXPECT_TRUE(block.untouched());
      EXPECT_EQ(QltDllGetNextRecord(sound.slots()), QLT_RECORD_NO_CURRENT);
    }
  }
  EXPECT_EQ(QltDllGetFirstRecord(nullptr), QLT_RECORD_NULL);
}

// Here size is the room for the whole record, not for one field, so 20 * 1025 = 20500 is accepted
// although a single slot may have no more than 1025.
TEST_F(HostileCalls, PackedCountsAndSizesAtAndBeyondTheirLimits) {
  openSound();
  struct Case {
    int32_t count;
    int32_t size;
    int32_t expected;
  };
  // The case {3, 6} is the exact fit: three one-letter texts with a NUL each take 6 bytes. A size
  // of zero or less gives the no-room code instead of a slot-size code.
  const Case cases[] = {
      {1, 1, 0},
      {20, 20 * 1025, 0},
      {3, 6, 0},
      {0, 64, QLT_RECORD_FIELD_COUNT},
      {21, 64, QLT_RECORD_FIELD_COUNT},
      {-1, 64, QLT_RECORD_FIELD_COUNT},
      {INT_MIN, 64, QLT_RECORD_FIELD_COUNT},
      {INT_MAX, 64, QLT_RECORD_FIELD_COUNT},
      {3, 0, QLT_RECORD_NO_ROOM},
      {3, -1, QLT_RECORD_NO_ROOM},
      {3, INT_MIN, QLT_RECORD_NO_ROOM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "count " << c.count << ", size " << c.size);
    t::PackedBlock block(c.size);
    EXPECT_EQ(QltDllGetFirstRecordPacked(c.count, c.size, block.data()), c.expected);
    EXPECT_TRUE(block.guardIntact());
    if (c.expected == 0) {
      const Fields all = {"a", "b", "c"};
      const Fields cells = block.cells(c.count);
      // With a count of 20 the cells go beyond the record's three fields, so the loop stops at the
      // shorter list. For size 1 the expected text is cut to "".
      for (std::size_t i = 0; i < cells.size() && i < all.size(); ++i) {
        EXPECT_EQ(cells[i], all[i].substr(0, static_cast<std::size_t>(c.size) - 1));
      }
    } else {
      EXPECT_TRUE(block.untouched());
      // The temporary block lives until the call returns. The arguments are good, so the code
      // shows that the refused first call left no current record.
      EXPECT_EQ(QltDllGetNextRecordPacked(3, 64, t::PackedBlock(64).data()), QLT_RECORD_NO_CURRENT);
    }
  }
  EXPECT_EQ(QltDllGetFirstRecordPacked(3, 64, nullptr), QLT_RECORD_NULL);
}

TEST_F(HostileCalls, TypeTextSizesAtAndBeyondTheirLimits) {
  openSound();
  for (const int32_t size : {0, -1, INT_MIN}) {
    SCOPED_TRACE(size);
    t::PackedBlock text(0);
    EXPECT_EQ(QltDllGetOneFieldType(text.data(), size, 1), QLT_TYPE_NO_ROOM);
    EXPECT_TRUE(text.untouched());
  }
  // A null buffer has no code of its own here; it counts as no room.
  EXPECT_EQ(QltDllGetOneFieldType(nullptr, 64, 1), QLT_TYPE_NO_ROOM);
  struct Case {
    int32_t size;
    const char* expected;
  };
  // A text too long for the buffer is cut, not refused: 5 bytes hold "Tdat" and its NUL, and 6 are
  // the first size to hold all of "Tdata".
  for (const Case& c : {Case{1, ""}, Case{2, "T"}, Case{5, "Tdat"}, Case{6, "Tdata"},
                        Case{QLT_INFO_WIDTH, "Tdata"}}) {
    SCOPED_TRACE(c.size);
    t::PackedBlock text(c.size);
    EXPECT_EQ(QltDllGetOneFieldType(text.data(), c.size, 2), 0);
    EXPECT_STREQ(text.data(), c.expected);
    EXPECT_TRUE(text.guardIntact());
  }
}

// A database of one record per category whose entries the cases then point elsewhere.
t::RawDatabase pointedDatabase() {
  // The order matters to the cases: records[4] must stay the first data record, with a sound one
  // after it.
  t::RawDatabase db;
  db.records = {{t::kLabels, t::body({"label"})}, {t::kPreferences, t::body({"info", "123"})},
                {t::kTypes, t::body({"Ttype"})},  {t::kLengths, t::body({"9"})},
                {t::kData, t::body({"first"})},   {t::kData, t::body({"second"})}};
  return db;
}

// Each offset is tried twice: in all the entries, where the open must still succeed with nothing
// to show, and then in the first data record alone, where the header texts must still be read.
TEST_F(HostileCalls, RecordListOffsetsPastTheEndOrIntoTheHeader) {
  const std::size_t fileSize = t::rawFile(pointedDatabase()).size();
  // The first value is the nearest bad one: offsets count from 0, so the file's size is the first
  // byte past its end. The last two are the largest signed and unsigned 32-bit values, where
  // adding a length could wrap.
  const uint32_t pastTheEnd[] = {static_cast<uint32_t>(fileSize),
                                 static_cast<uint32_t>(fileSize + 1000), 0x7FFFFFFFu, 0xFFFFFFFFu};
  // A Palm database has a 78-byte header and then 8 bytes per list entry, so six records end their
  // list at byte 126. Offsets 0 to 77 fall in the header; 78, 100 and 112 fall in the list.
  const uint32_t intoTheFront[] = {0, 10, 32, 77, 78, 100, 112};
  std::vector<uint32_t> offsets(std::begin(pastTheEnd), std::end(pastTheEnd));
  offsets.insert(offsets.end(), std::begin(intoTheFront), std::end(intoTheFront));

  for (const uint32_t offset : offsets) {
    SCOPED_TRACE(offset);
    // Every entry points there: the open still succeeds with empty header fields, and every
    // record reached is damaged.
    t::RawDatabase db = pointedDatabase();
    for (t::RawRecord& record : db.records) record.offset = offset;
    ImportHeader header;
    // The fill makes the empty texts below proof that the open cleared those fields itself.
    std::memset(&header, 'x', sizeof header);
    ASSERT_EQ(QltDllImportOpen(dir.write("pointed.pdb", t::rawFile(db)).c_str(), &header), 0);
    EXPECT_EQ(header.labelCount, 0);
    EXPECT_STREQ(header.fieldLabels[0], "");
    EXPECT_STREQ(header.infoText, "");
    EXPECT_STREQ(header.passwordDigest, "");
    EXPECT_STREQ(header.fieldTypes[0], "");
    EXPECT_STREQ(header.fieldLengths[0], "");
    t::SlotBlock slots(2, 16);
    EXPECT_EQ(QltDllGetFirstRecord(slots.slots()), QLT_RECORD_DAMAGED);
    // The two forms differ on damage: the slot call empties its slot, while the packed call below
    // leaves its buffer as it was.
    EXPECT_EQ(slots.slot(0), "");
    EXPECT_EQ(QltDllGetNextRecord(slots.slots()), QLT_RECORD_NO_CURRENT);
    t::PackedBlock packed(64);
    EXPECT_EQ(QltDllGetFirstRecordPacked(2, 64, packed.data()), QLT_RECORD_DAMAGED);
    EXPECT_TRUE(packed.untouched());
    char text[16];
    EXPECT_EQ(QltDllGetOneFieldType(text, sizeof text, 1), QLT_TYPE_DAMAGED);
    EXPECT_STREQ(text, "");

    // Only the first data record points there: every iteration stops at it.
    db = pointedDatabase();
    db.records[4].offset = offset;
    // The earlier import has not been closed, so this open must take its place; the label count of
    // 1 shows that the new file is the one being read.
    ASSERT_EQ(QltDllImportOpen(dir.write("pointed.pdb", t::rawFile(db)).c_str(), &header), 0);
    EXPECT_EQ(header.labelCount, 1);
    EXPECT_STREQ(header.infoText, "info");
    EXPECT_EQ(QltDllGetFirstRecord(slots.slots()), QLT_RECORD_DAMAGED);
    EXPECT_EQ(QltDllGetNextRecord(slots.slots()), QLT_RECORD_NO_CURRENT);
    // Starting again meets the same damaged record; it does not move on to the sound one behind
    // it.
    EXPECT_EQ(QltDllGetFirstRecord(slots.slots()), QLT_RECORD_DAMAGED);
    QltDllImportClose();
  }
}

// A list of 65535 entries would need 78 + 65535 * 8 = 524358 bytes, far more than the largest file
// here, 4096.
TEST_F(HostileCalls, AFullRecordListInAShortFileIsCutShort) {
  for (const std::size_t fileSize : {80u, 81u, 600u, 4096u}) {
    SCOPED_TRACE(fileSize);
    t::RawDatabase db = pointedDatabase();
    db.recordCount = 65535;
    std::string bytes = t::rawFile(db);
    // Cuts the file or fills it with zeros to the exact size; at 80 bytes only two bytes follow
    // the header.
    bytes.resize(fileSize, '\0');
    ImportHeader header;
    std::memset(&header, 'x', sizeof header);
    const ImportHeader before = header;
    EXPECT_EQ(QltDllImportOpen(dir.write("short.pdb", bytes).c_str(), &header), QLT_OPEN_LIST);
    EXPECT_EQ(std::memcmp(&header, &before, sizeof header), 0) << "the header stays untouched";
    t::SlotBlock slots(1, 16);
    // The failed open left no database behind, so reading reports that none is open rather than a
    // damaged record.
    EXPECT_EQ(QltDllGetFirstRecord(slots.slots()), QLT_RECORD_NONE);
    EXPECT_EQ(QltDllGetNextRecord(slots.slots()), QLT_RECORD_NO_CURRENT);
    char text[16];
    EXPECT_EQ(QltDllGetOneFieldType(text, sizeof text, 1), QLT_TYPE_NONE);
  }
}

// Every text field of the settings filled to its width with no NUL anywhere: each is read as
// its first width - 1 characters, never beyond its field.
TEST_F(HostileCalls, SettingsWhoseTextsFillTheirFieldsWithoutNul) {
  const std::string source = dir.write("source.csv", "x,y\r\n");
  const int32_t job = QltDllPrep(source.c_str());
  ASSERT_NE(job, 0);
  ConversionOptions options;
  std::memset(&options, 0, sizeof options);
  std::memset(options.databaseName, 'N', sizeof options.databaseName);
  std::memset(options.userName, 'U', sizeof options.userName);
  // This fills the whole array of labels, so there is no NUL between one label and the next: a
  // read that did not stop at its own width would run into its neighbour.
  std::memset(options.fieldLabels, 'L', sizeof options.fieldLabels);
  std::memset(options.fieldTypes, 'T', sizeof options.fieldTypes);
  std::memset(options.fieldLengths, '9', sizeof options.fieldLengths);
  std::memset(options.password, 'p', sizeof options.password);
  std::memset(options.infoText, 'i', sizeof options.infoText);
  // The output path's 249 characters name a file in the scratch folder; its 250th byte, where
  // the NUL would stand, is one more character that must not count.
  std::string path = dir.path("");
  path.resize(QLT_OUTPUT_PATH_WIDTH - 1, 'o');
  std::memcpy(options.outputPath, path.data(), path.size());
  options.outputPath[QLT_OUTPUT_PATH_WIDTH - 1] = 'X';

  ASSERT_EQ(QltDllConv(job, &options), 0);
  EXPECT_EQ(QltDllLastError(), 0);
  // The name given has no extension, and the conversion adds ".pdb" after its 249 characters. Had
  // the 'X' counted, the file would have another name and the open below would fail.
  const std::string written = path + ".pdb";
  ImportHeader header;
  ASSERT_EQ(QltDllImportOpen(written.c_str(), &header), 0) << written;
  // The lengths expected here are each field's width less one: 31 for the database name, 25 for a
  // label, 3 for a length, 4 for a type and 1024 for the info text.
  EXPECT_EQ(std::string(header.databaseName), std::string(31, 'N'));
  EXPECT_EQ(header.labelCount, 20);
  for (int i = 0; i < QLT_MAX_FIELDS; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::string(header.fieldLabels[i]), std::string(25, 'L'));
    EXPECT_EQ(std::string(header.fieldLengths[i]), "999");
    char type[QLT_INFO_WIDTH];
    ASSERT_EQ(QltDllGetOneFieldType(type, sizeof type, i + 1), 0);
    EXPECT_EQ(std::string(type), "TTTT");
  }
  EXPECT_EQ(std::string(header.infoText), std::string(1024, 'i'));
  EXPECT_NE(header.passwordDigest[0], '\0');
  // The source line has two fields but twenty labels were given, so the record reads back as x, y
  // and eighteen empty texts.
  Fields row(QLT_MAX_FIELDS);
  row[0] = "x";
  row[1] = "y";
  EXPECT_EQ(t::readAllSlots(20, 8), std::vector<Fields>{row});
  QltDllImportClose();
  // The caller's settings are input only: the byte in the NUL's place was not overwritten to end
  // the text.
  EXPECT_EQ(options.outputPath[QLT_OUTPUT_PATH_WIDTH - 1], 'X');
  const std::vector<std::string> files = t::filesIn(dir.root());
  EXPECT_EQ(files.size(), 2u) << "the source and the database, no temporary file";
}

// Flags are 16-bit: a value whose low byte is zero still means yes.
TEST_F(HostileCalls, FlagsOfAnyNonZeroValueMeanYes) {
  for (const int16_t yes : {int16_t{1}, int16_t{0x100}, int16_t{-1}, int16_t{INT16_MIN}}) {
    SCOPED_TRACE(yes);
    // Each flag has its own trace in the result: the first line becomes two labels, the empty
    // second line gives no record, and the backup flag sets an attribute bit. One record, c and d,
    // is left.
    const int32_t job = QltDllPrep(dir.write("source.csv", "A,B\r\n\r\nc,d\r\n").c_str());
    ConversionOptions options = t::conversionOptions(dir.path("out.pdb"));
    options.firstLineHasLabels = yes;
    options.skipBlankLines = yes;
    options.backupFlag = yes;
    ASSERT_EQ(QltDllConv(job, &options), 0);
    const std::string bytes = t::readFile(dir.path("out.pdb"));
    // Stops the test before the two bytes at 32 and 33 are read from a file too short to have
    // them.
    ASSERT_GT(bytes.size(), 34u);
    EXPECT_EQ(t::bigEndianAt(bytes, 32, 2), 0x0008u) << "the backup attribute";
    ImportHeader header;
    ASSERT_EQ(QltDllImportOpen(dir.path("out.pdb").c_str(), &header), 0);
    EXPECT_EQ(header.labelCount, 2);
    EXPECT_STREQ(header.fieldLabels[0], "A");
    EXPECT_EQ(t::readAllSlots(2), (std::vector<Fields>{{"c", "d"}})) << "the blank line skipped";
    // The next round converts to the same out.pdb, so the import must let go of the file first.
    QltDllImportClose();
  }
}

}  // namespace
