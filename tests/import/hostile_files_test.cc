// Files damaged at random, and damaged where it hurts most: every call must give one of its
// codes, end, and stay inside the caller's memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "api/quillet.h"
#include "tests/import/database_files.h"
#include "tests/import/read_back.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace t = quillet::test;
using t::Fields;

// Gives sixteen list entries: four special records and twelve data records. In the rows the second
// field grows from empty in row 0 to 77 characters in row 11, the third is empty throughout, and
// the fourth is a lone FF, the same byte that closes a field list.
std::string soundFile(const t::ScratchDir& dir) {
  t::Table table;
  table.name = "Hostile";
  table.labels = {"Name", "City", "Phone", "Note"};
  table.info = "info";
  table.digest = "123";
  table.types = Fields(20, "Tdata");
  table.lengths = Fields(20, "12");
  for (int r = 0; r < 12; ++r) {
    table.rows.push_back({"name" + std::to_string(r), std::string(r * 7, 'c'), "", "\xFF"});
  }
  const std::string path = dir.path("sound.pdb");
  EXPECT_TRUE(t::writeTable(path, table)) << path;
  return t::readFile(path);
}

// Reads everything the open database offers, in both forms and with awkward sizes, and checks
// the codes and the guard bytes. The loops end only through the codes: a reader that kept
// giving records would be caught by the count.
void readEverything(std::mt19937& random, const std::string& what) {
  const std::set<std::int32_t> recordEnds = {QLT_RECORD_NONE, QLT_RECORD_DAMAGED, QLT_RECORD_END};
  // random() is unsigned, so no remainder is negative; adding 1 gives sizes from 1 to 1025, the
  // smallest leaving room for a single byte.
  const std::int32_t slotSize = 1 + static_cast<std::int32_t>(random() % 1025);
  const std::int32_t slotCount = 1 + static_cast<std::int32_t>(random() % 20);
  t::SlotBlock slots(slotCount, slotSize);
  int records = 0;
  std::int32_t status = QltDllGetFirstRecord(slots.slots());
  // The header's record count is 16 bits wide, so a reader that gives each entry at most once
  // stops by 65535. If the bound of 70000 ends the loop, status is still 0 and the check below
  // fails.
  for (; status == 0 && records < 70000; status = QltDllGetNextRecord(slots.slots())) ++records;
  EXPECT_TRUE(recordEnds.count(status)) << what << ": " << status;
  EXPECT_TRUE(slots.guardIntact()) << what;

  const std::int32_t bufferSize = 1 + static_cast<std::int32_t>(random() % 3000);
  const std::int32_t fieldCount = 1 + static_cast<std::int32_t>(random() % 20);
  t::PackedBlock packed(bufferSize);
  records = 0;
  status = QltDllGetFirstRecordPacked(fieldCount, bufferSize, packed.data());
  for (; status == 0 && records < 70000;
       status = QltDllGetNextRecordPacked(fieldCount, bufferSize, packed.data())) {
    ++records;
  }
  EXPECT_TRUE(recordEnds.count(status)) << what << ": " << status;
  EXPECT_TRUE(packed.guardIntact()) << what;

  // Field numbers start at 1 and there are 20 types, so 0 and 21 try the numbers just outside the
  // range.
  for (std::int32_t field = 0; field <= 21; ++field) {
    const std::int32_t size = 1 + static_cast<std::int32_t>(random() % 1100);
    t::PackedBlock type(size);
    const std::int32_t code = QltDllGetOneFieldType(type.data(), size, field);
    EXPECT_TRUE(code == 0 || code == QLT_TYPE_NONE || code == QLT_TYPE_DAMAGED ||
                code == QLT_TYPE_BAD_FIELD)
        << what << ": " << code;
    EXPECT_TRUE(type.guardIntact()) << what;
  }
}

void openAndRead(const t::ScratchDir& dir, const std::string& bytes, std::mt19937& random,
                 const std::string& what) {
  const std::string path = dir.write("hostile.pdb", bytes);
  ImportHeader header;
  const std::int32_t code = QltDllImportOpen(path.c_str(), &header);
  const std::set<std::int32_t> openCodes = {0, QLT_OPEN_SHORT, QLT_OPEN_LIST, QLT_OPEN_CREATOR};
  // A failed ASSERT leaves only this function, so the calling loop still goes on to its next file.
  ASSERT_TRUE(openCodes.count(code)) << what << ": " << code;
  if (code == 0) {
    EXPECT_GE(header.labelCount, 0);
    EXPECT_LE(header.labelCount, 20);
  }
  // Runs after a refused open too: with no database open, the calls must still answer with their
  // codes and keep to the buffers.
  readEverything(random, what);
  QltDllImportClose();
}

TEST(HostileFiles, RandomDamageNeverLeadsOutsideTheCodesOrTheCallersMemory) {
  t::ScratchDir dir;
  const std::string sound = soundFile(dir);
  // The fixed seed repeats the same damage on each run. readEverything draws its sizes from the
  // same generator, so a round depends on the draws before it and cannot be replayed alone.
  std::mt19937 random(20240611);
  for (int round = 0; round < 400; ++round) {
    std::string bytes = sound;
    const int changes = 1 + static_cast<int>(random() % 8);
    for (int c = 0; c < changes; ++c) {
      bytes[random() % bytes.size()] = static_cast<char>(random() & 0xFF);
    }
    // About one round in four is also cut short, to anything from no bytes at all to one less than
    // the full size.
    if (random() % 4 == 0) bytes.resize(random() % bytes.size());
    openAndRead(dir, bytes, random, "round " + std::to_string(round));
  }
}

TEST(HostileFiles, DamageWhereItHurtsMost) {
  t::ScratchDir dir;
  const std::string sound = soundFile(dir);
  std::mt19937 random(7);
  const std::size_t count = t::bigEndianAt(sound, 76, 2);
  std::vector<std::pair<std::string, std::string>> cases;
  for (const std::uint32_t n : {0u, 1u, 0x7FFFu, 0xFFFFu}) {
    std::string bytes = sound;
    bytes[76] = static_cast<char>(n >> 8);
    bytes[77] = static_cast<char>(n);
    cases.push_back({"record count " + std::to_string(n), bytes});
  }
  for (const std::uint32_t offset : {0u, 77u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    std::string bytes = sound;
    for (std::size_t e = 0; e < count; ++e) {
      // The shifts 24, 16, 8 and 0 store the high byte first, so 77 becomes 00 00 00 4D. The
      // attribute byte and the number in the entry's other half stay as they were.
      for (int b = 0; b < 4; ++b) bytes[78 + 8 * e + b] = static_cast<char>(offset >> (24 - 8 * b));
    }
    cases.push_back({"every offset " + std::to_string(offset), bytes});
  }
  {
    // Every record pointing at the last byte of the file: texts without NUL up to its end.
    std::string bytes = sound;
    const std::uint32_t last = static_cast<std::uint32_t>(bytes.size() - 9);
    // Six marker bytes, field 0's two index bytes and the text x. The explicit length is needed
    // because the literal holds zeros, at which a plain conversion would stop.
    bytes.replace(last, 9, std::string("\xFF\xFF\xFF\x01\xFF\x00\x00\x00x", 9));
    for (std::size_t e = 0; e < count; ++e) {
      for (int b = 0; b < 4; ++b) bytes[78 + 8 * e + b] = static_cast<char>(last >> (24 - 8 * b));
    }
    cases.push_back({"every record at the end", bytes});
  }
  {
    // No NUL anywhere after the record list.
    std::string bytes = sound;
    // Starts behind the 78-byte header, the list and the two bytes after it, so the list itself
    // stays whole.
    for (std::size_t i = 80 + 8 * count; i < bytes.size(); ++i) {
      if (bytes[i] == '\0') bytes[i] = 'z';
    }
    cases.push_back({"no NUL in any record", bytes});
  }
  // 37 shares no factor with the 8-byte entries, so the cuts fall at different places inside them:
  // 111 is one byte into an entry, 148 six bytes and 185 three.
  for (std::size_t cut = 0; cut < sound.size(); cut += 37) {
    cases.push_back({"cut at " + std::to_string(cut), sound.substr(0, cut)});
  }
  for (const auto& [what, bytes] : cases) openAndRead(dir, bytes, random, what);
}

}  // namespace
