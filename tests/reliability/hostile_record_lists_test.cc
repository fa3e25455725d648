// Hostile record lists: entries that point past the end of the file or into its header, and a
// list longer than the file that holds it. Each reading call must give its documented code and
// touch no memory it should not.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "api/quillet.h"
#include "tests/import/database_files.h"
#include "tests/import/read_back.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace t = quillet::test;
class HostileRecordLists : public ::testing::Test {
 protected:
  ~HostileRecordLists() override { QltDllImportClose(); }
  t::ScratchDir dir;
};

// A database of one record per category whose entries the cases then point elsewhere.
t::RawDatabase pointedDatabase() {
  t::RawDatabase db;
  db.records = {{t::kLabels, t::body({"label"})}, {t::kPreferences, t::body({"info", "123"})},
                {t::kTypes, t::body({"Ttype"})},  {t::kLengths, t::body({"9"})},
                {t::kData, t::body({"first"})},   {t::kData, t::body({"second"})}};
  return db;
}

TEST_F(HostileRecordLists, RecordListOffsetsPastTheEndOrIntoTheHeader) {
  const std::size_t fileSize = t::rawFile(pointedDatabase()).size();
  const uint32_t pastTheEnd[] = {static_cast<uint32_t>(fileSize),
                                 static_cast<uint32_t>(fileSize + 1000), 0x7FFFFFFFu, 0xFFFFFFFFu};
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
    ASSERT_EQ(QltDllImportOpen(dir.write("pointed.pdb", t::rawFile(db)).c_str(), &header), 0);
    EXPECT_EQ(header.labelCount, 1);
    EXPECT_STREQ(header.infoText, "info");
    EXPECT_EQ(QltDllGetFirstRecord(slots.slots()), QLT_RECORD_DAMAGED);
    EXPECT_EQ(QltDllGetNextRecord(slots.slots()), QLT_RECORD_NO_CURRENT);
    EXPECT_EQ(QltDllGetFirstRecord(slots.slots()), QLT_RECORD_DAMAGED);
    QltDllImportClose();
  }
}

TEST_F(HostileRecordLists, AFullRecordListInAShortFileIsCutShort) {
  for (const std::size_t fileSize : {80u, 81u, 600u, 4096u}) {
    SCOPED_TRACE(fileSize);
    t::RawDatabase db = pointedDatabase();
    db.recordCount = 65535;
    std::string bytes = t::rawFile(db);
    bytes.resize(fileSize, '\0');
    ImportHeader header;
    std::memset(&header, 'x', sizeof header);
    const ImportHeader before = header;
    EXPECT_EQ(QltDllImportOpen(dir.write("short.pdb", bytes).c_str(), &header), QLT_OPEN_LIST);
    EXPECT_EQ(std::memcmp(&header, &before, sizeof header), 0) << "the header stays untouched";
    t::SlotBlock slots(1, 16);
    EXPECT_EQ(QltDllGetFirstRecord(slots.slots()), QLT_RECORD_NONE);
    EXPECT_EQ(QltDllGetNextRecord(slots.slots()), QLT_RECORD_NO_CURRENT);
    char text[16];
    EXPECT_EQ(QltDllGetOneFieldType(text, sizeof text, 1), QLT_TYPE_NONE);
  }
}

}  // namespace
