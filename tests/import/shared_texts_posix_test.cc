// Damaged files whose record list names one record many times, where that record's texts run
// far without a NUL: reading every record must cost about the file once plus what the calls
// give back, not the file once per record. What the reader takes from the file is counted in
// this process's read bytes (Linux's /proc/self/io), so a reader that scanned the text anew for
// every record fails within its first few records.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "api/quillet.h"
#include "tests/import/database_files.h"
#include "tests/import/read_back.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace t = quillet::test;
using t::Fields;

// The bytes this process has read through the system so far.
std::int64_t bytesRead() {
  std::ifstream io("/proc/self/io");
  std::string name;
  std::int64_t value = 0;
  while (io >> name >> value) {
    if (name == "rchar:") return value;
  }
  return -1;
}

// 65,535 list entries, every one a data record at the same body.
std::string sharedRecordFile(const std::string& recordBody) {
  t::RawDatabase db;
  const std::uint32_t bodyAt = 78 + 8 * 65535 + 2 + 428;
  for (int i = 0; i < 65535; ++i) db.records.emplace_back(t::kData, "", bodyAt);
  return t::rawFile(db) + recordBody;
}

std::int64_t allowed(std::int64_t fileSize, std::int32_t records) {
  return 2 * fileSize + (static_cast<std::int64_t>(records) + 1) * 21 * 1024;
}

struct Case {
  const char* what;
  std::string body;
  Fields cells;        // what every record gives in 20 slots of 16 bytes
  Fields packedCells;  // and packed, 20 fields in 320 bytes: the first text fills them
};

TEST(SharedTexts, ReadingEveryRecordCostsTheFileOncePlusWhatIsGiven) {
  const std::string marker("\xFF\xFF\xFF\x01\xFF\x00", 6);
  std::string twenty = marker + '\0';
  Fields twentyCells;
  for (int i = 0; i < 20; ++i) {
    twenty += static_cast<char>(i) + std::string(5000, static_cast<char>('a' + i)) + '\0';
    twentyCells.push_back(std::string(15, static_cast<char>('a' + i)));
  }
  Fields firstOnly(20, "");
  firstOnly[0] = std::string(15, 'x');
  const Case cases[] = {
      {"a first text without a NUL to the end of the file",
       marker + std::string(2, '\0') + std::string(1 << 20, 'x'), firstOnly,
       Fields{std::string(319, 'x')}},
      {"twenty texts of 5000 characters", twenty + '\xFF', twentyCells,
       Fields{std::string(319, 'a')}},
  };
  ASSERT_GE(bytesRead(), 0) << "this system does not count read bytes";
  t::ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string content = sharedRecordFile(c.body);
    const std::string path = dir.write("shared.pdb", content);
    const auto fileSize = static_cast<std::int64_t>(content.size());
    for (const bool packed : {false, true}) {
      SCOPED_TRACE(packed ? "packed" : "slots");
      ImportHeader header;
      const std::int64_t before = bytesRead();
      ASSERT_EQ(QltDllImportOpen(path.c_str(), &header), 0);
      t::SlotBlock slots(20, 16);
      t::PackedBlock buffer(20 * 16);
      std::int32_t records = 0;
      for (std::int32_t status = 0;; ++records) {
        const bool first = records == 0;
        if (packed) {
          status = first ? QltDllGetFirstRecordPacked(20, 20 * 16, buffer.data())
                         : QltDllGetNextRecordPacked(20, 20 * 16, buffer.data());
        } else {
          status = first ? QltDllGetFirstRecord(slots.slots()) : QltDllGetNextRecord(slots.slots());
        }
        if (status == QLT_RECORD_END) break;
        ASSERT_EQ(status, 0) << "record " << records;
        // What the format gives: each text cut to the room it has.
        ASSERT_EQ(packed ? buffer.cells(20) : slots.cells(), packed ? c.packedCells : c.cells)
            << "record " << records;
        // The file once, twice over for slack, and a small read for each text a call takes:
        // looked at every 256 records, since reading the count is a system call too.
        if (records % 256 == 0) {
          ASSERT_LE(bytesRead() - before, allowed(fileSize, records)) << "after record " << records;
        }
      }
      EXPECT_LE(bytesRead() - before, allowed(fileSize, records));
      EXPECT_EQ(records, 65535);
      QltDllImportClose();
    }
  }
}

}  // namespace
