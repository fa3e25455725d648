#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "api/quillet.h"
#include "import/field_reading.h"
#include "import/import_state.h"
#include "platform/buffered_file.h"
#include "tests/import/database_files.h"
#include "tests/import/read_back.h"
#include "tests/support/scratch_dir.h"

namespace {

using quillet::import::importState;
using quillet::platform::BufferedReader;
using quillet::platform::File;

// Texts of every length, NUL-ended, with bytes that look like NULs to careless word tests
// (0x80, 0xFF, 0x01) and runs long enough to cross words and the reader's 256 KiB buffers.
std::string textsFile(std::mt19937& random) {
  std::string content;
  while (content.size() < 3 * BufferedReader::kBufferSize) {
    const std::size_t length = random() % 8 == 0 ? random() % 3000 : random() % 24;
    for (std::size_t i = 0; i < length; ++i) content += "ab\x80\xFF\x01z"[random() % 6];
    content += '\0';
  }
  return content + "no NUL to the end of the file";
}

class BulkReadText : public ::testing::Test {
 protected:
  void open(const std::string& content) {
    content_ = content;
    importState.file = BufferedReader(File::openRead(dir_.write("texts.bin", content).c_str()));
    ASSERT_TRUE(importState.file.isOpen());
  }
  void TearDown() override { quillet::import::emptyImportState(); }

  // Reads the text at start into a destination of size bytes, inside a larger block whose other
  // bytes must stay as they were, and checks everything the rule says against content.
  void expectRead(std::size_t start, std::size_t size) {
    std::size_t end = start;
    while (end < content_.size() && content_[end] != '\0') ++end;
    const std::size_t stored = size == 0 ? 0 : std::min(end - start, size - 1);
    const std::size_t after = end < content_.size() ? end + 1 : end;

    constexpr char kUntouched = 0x5A;
    std::vector<char> block(size + 8, kUntouched);
    ASSERT_TRUE(importState.file.seek(static_cast<std::int64_t>(start)));
    const std::size_t got = quillet::import::readText(std::span<char>(block.data(), size));
    const std::string where = "start " + std::to_string(start) + " size " + std::to_string(size);
    ASSERT_EQ(got, stored) << where;
    EXPECT_EQ(std::string(block.data(), stored), content_.substr(start, stored)) << where;
    if (size > 0) {
      EXPECT_EQ(block[stored], '\0') << where;
    }
    for (std::size_t i = size == 0 ? 0 : stored + 1; i < block.size(); ++i) {
      ASSERT_EQ(block[i], kUntouched) << where << " byte " << i;
    }
    EXPECT_EQ(importState.file.position(), static_cast<std::int64_t>(after)) << where;
  }

  std::string content_;
  quillet::test::ScratchDir dir_;
};

TEST_F(BulkReadText, ReadsEveryTextAsTheByteRuleDoes) {
  std::mt19937 random(3);
  open(textsFile(random));
  const std::size_t sizes[] = {0, 1, 2, 5, 8, 9, 16, 17, 26, 1025, 5000};
  std::vector<std::size_t> starts;
  for (std::size_t boundary = BufferedReader::kBufferSize; boundary < content_.size();
       boundary += BufferedReader::kBufferSize) {
    for (std::size_t d = 0; d < 40; ++d) starts.push_back(boundary - d);
  }
  for (int i = 0; i < 300; ++i) starts.push_back(random() % content_.size());
  starts.push_back(content_.size() - 5);  // a text that runs into the end of the file
  for (const std::size_t start : starts) {
    for (const std::size_t size : sizes) expectRead(start, size);
  }
}

// Long texts are remembered once scanned: texts that start anywhere inside one, in any order
// and again and again, before and after it was scanned, from inside a longer and a shorter one,
// end where the byte rule says, whatever room they are read into (around 32 and 64 bytes too).
TEST_F(BulkReadText, LongTextsEndWhereTheByteRuleSaysHoweverOftenTheyAreRead) {
  std::mt19937 random(21);
  std::string content;
  while (content.size() < 5 * BufferedReader::kBufferSize) {
    const std::size_t length = 3000 + random() % 30000;
    for (std::size_t i = 0; i < length; ++i) content += "ab\x80\xFFz"[random() % 5];
    content += '\0';
  }
  content += std::string(70000, 'e');  // no NUL to the end of the file
  open(content);
  const std::size_t sizes[] = {0, 1, 2, 31, 32, 33, 63, 64, 65, 1025, 40000};
  for (int i = 0; i < 3000; ++i) {
    const std::size_t start = random() % content_.size();
    expectRead(start, sizes[random() % std::size(sizes)]);
  }
  for (std::size_t start = 0; start < content_.size(); start += 4099) expectRead(start, 33);
}

TEST_F(BulkReadText, ReadsTextAfterTextWithoutSeeking) {
  std::mt19937 random(9);
  open(textsFile(random));
  ASSERT_TRUE(importState.file.seek(0));
  std::size_t at = 0;
  std::vector<char> slot(1025);
  while (at < content_.size()) {
    const std::size_t got = quillet::import::readText(slot);
    const std::string text = content_.substr(at, content_.find('\0', at) - at);
    ASSERT_EQ(std::string(slot.data(), got), text.substr(0, 1024)) << "at " << at;
    at += text.size() + 1;
    ASSERT_EQ(importState.file.position(),
              static_cast<std::int64_t>(std::min(at, content_.size())));
  }
  EXPECT_EQ(quillet::import::readText(slot), 0u) << "nothing is left";
  EXPECT_EQ(slot[0], '\0');
}

}  // namespace

namespace records {

namespace t = quillet::test;

// What a slot call gives for row in slotCount slots of slotSize bytes, by the rule: field i in
// slot i, cut to slotSize - 1 characters; slots the row has no field for are empty.
t::Fields slotsByRule(const t::Fields& row, std::int32_t slotCount, std::int32_t slotSize) {
  t::Fields out;
  for (std::int32_t i = 0; i < slotCount; ++i) {
    const auto at = static_cast<std::size_t>(i);
    out.push_back(at < row.size() ? row[at].substr(0, slotSize - 1) : "");
  }
  return out;
}

// The bytes a packed call writes for row, by the rule: texts one after another, each cut to the
// room left (1024 characters at most), until fieldCount texts or the end of the buffer.
std::string packedByRule(const t::Fields& row, std::int32_t fieldCount, std::int32_t size) {
  std::string out;
  for (std::int32_t i = 0; i < fieldCount && static_cast<std::int32_t>(out.size()) < size; ++i) {
    const auto at = static_cast<std::size_t>(i);
    const std::string text = at < row.size() ? row[at] : "";
    const auto room = static_cast<std::size_t>(std::min(1025, size - static_cast<int>(out.size())));
    out += text.substr(0, room - 1) + '\0';
  }
  return out;
}

// Records are read from the reader's buffer in one walk: texts whose NULs fall on and around
// 16-, 32- and 64-byte boundaries, records across the 256 KiB buffers, slots and buffers just
// around those sizes; every call gives what the rules give and writes nothing more.
TEST(BulkRecords, SlotsAndPackedGiveWhatTheRulesGiveAroundEveryBoundary) {
  std::mt19937 random(17);
  t::Table table;
  table.labels = t::Fields(20, "L");
  while (table.rows.size() < 400) {
    t::Fields row(1 + random() % 20);
    for (std::string& text : row) {
      // Lengths just around 16, 32, 48 and 64, now and then a long one.
      std::size_t length = (random() % 5) * 16 + random() % 3;
      if (length > 0) --length;
      if (random() % 9 == 0) length = 1000 + random() % 200;
      for (std::size_t i = 0; i < length; ++i) text += "ab\xFF\x80z,"[random() % 6];
    }
    table.rows.push_back(row);
  }
  quillet::test::ScratchDir dir;
  const std::string path = dir.path("records.pdb");
  ASSERT_TRUE(t::writeTable(path, table));
  ImportHeader header;
  ASSERT_EQ(QltDllImportOpen(path.c_str(), &header), 0);
  const std::int32_t sizes[] = {1, 2, 15, 16, 17, 31, 32, 33, 63, 64, 65, 1025};
  for (const std::int32_t size : sizes) {
    for (const std::int32_t count : {1, 7, 20}) {
      t::SlotBlock slots(count, size);
      std::size_t r = 0;
      for (std::int32_t status = QltDllGetFirstRecord(slots.slots()); status == 0;
           status = QltDllGetNextRecord(slots.slots()), ++r) {
        ASSERT_LT(r, table.rows.size());
        ASSERT_EQ(slots.cells(), slotsByRule(table.rows[r], count, size))
            << "record " << r << " slots " << count << " x " << size;
        ASSERT_TRUE(slots.guardIntact());
        slots.fill();
      }
      EXPECT_EQ(r, table.rows.size());
    }
  }
  for (const std::int32_t size : {1, 17, 33, 65, 1100, 20 * 1025}) {
    for (const std::int32_t count : {1, 3, 20}) {
      t::PackedBlock buffer(size);
      std::size_t r = 0;
      for (std::int32_t status = QltDllGetFirstRecordPacked(count, size, buffer.data());
           status == 0; status = QltDllGetNextRecordPacked(count, size, buffer.data()), ++r) {
        ASSERT_LT(r, table.rows.size());
        const std::string expected = packedByRule(table.rows[r], count, size);
        ASSERT_EQ(buffer.bytes(expected.size()), expected)
            << "record " << r << " packed " << count << " in " << size;
        const std::string after = buffer.bytes(static_cast<std::size_t>(size) + 64);
        ASSERT_EQ(after.find_first_not_of(t::PackedBlock::kFill, expected.size()),
                  std::string::npos)
            << "record " << r << ": written past its texts";
        std::memset(buffer.data(), t::PackedBlock::kFill, static_cast<std::size_t>(size));
      }
      EXPECT_EQ(r, table.rows.size());
    }
  }
  QltDllImportClose();
}

}  // namespace records

namespace raw_records {

namespace t = quillet::test;

// A record's fields read one byte at a time from the file's bytes, by the rules: index bytes
// (0xFF past the end of the file) and texts cut to their room, each ending at its NUL or at the
// end of the file. Gives the bytes of the slots (each slotSize bytes, starting out as fill with
// a NUL in the first byte) or of the packed buffer (starting out as fill).
struct ByteRuleReader {
  const std::string& file;
  std::size_t at;

  int index() { return at < file.size() ? static_cast<unsigned char>(file[at++]) : 0xFF; }
  std::string text(std::size_t size) {
    std::string out;
    while (at < file.size() && file[at] != '\0') {
      if (out.size() + 1 < size) out += file[at];
      ++at;
    }
    if (at < file.size()) ++at;
    return out;
  }
};

std::string slotsByBytes(const std::string& file, std::size_t body, std::int32_t count,
                         std::int32_t size) {
  const auto width = static_cast<std::size_t>(size);
  std::string slots(static_cast<std::size_t>(count) * width, t::SlotBlock::kFill);
  for (std::int32_t i = 0; i < count; ++i) slots[static_cast<std::size_t>(i) * width] = '\0';
  ByteRuleReader reader{file, body + 7};  // past the marker and the first index byte's high half
  for (std::int32_t i = 0; i < count; ++i) {
    if (reader.index() != i) break;
    const std::string text = reader.text(width);
    slots.replace(static_cast<std::size_t>(i) * width, text.size() + 1, text + '\0');
  }
  return slots;
}

std::string packedByBytes(const std::string& file, std::size_t body, std::int32_t count,
                          std::int32_t size) {
  std::string out;
  ByteRuleReader reader{file, body + 7};
  for (std::int32_t i = 0; i < count && static_cast<std::int32_t>(out.size()) < size; ++i) {
    const auto room = static_cast<std::size_t>(std::min(1025, size - static_cast<int>(out.size())));
    out += (reader.index() == i ? reader.text(room) : std::string()) + '\0';
  }
  return out;
}

// Record bodies laid end to end, their NULs falling on and around 16-, 32- and 64-byte
// boundaries from a record's start and across the reader's 256 KiB buffers; index bytes now and
// then out of order, a zero or a closing byte early; NUL look-alikes (0x01, 0x80, 0xFF) in the
// texts; the last text running to the end of the file. Every slot and packed call gives the
// bytes the byte rules give, slot bytes after each NUL included, and nothing past them changes.
TEST(BulkRawRecords, GiveTheBytesOfTheByteRulesAroundEveryBoundary) {
  std::mt19937 random(29);
  t::RawDatabase db;
  std::size_t laid = 0;
  while (laid < 3 * quillet::platform::BufferedReader::kBufferSize) {
    std::vector<std::pair<unsigned, std::string>> fields;
    const std::size_t count = 1 + random() % 21;
    for (unsigned i = 0; i < count; ++i) {
      unsigned index = i;
      if (random() % 25 == 0) index = "\x00\x01\x13\xFF"[random() % 4] & 0xFF;
      std::size_t length = (random() % 5) * 16 + random() % 5;
      length = length >= 2 ? length - 2 : 0;
      if (random() % 15 == 0) length = 1000 + random() % 100;
      std::string text;
      for (std::size_t k = 0; k < length; ++k) text += "ab\x01\x80\xFFz"[random() % 6];
      fields.emplace_back(index, text);
    }
    db.records.emplace_back(t::kData, t::bodyWithIndexes(fields));
    laid += db.records.back().body.size();
  }
  // The last record ends in a text without a NUL.
  std::string& last = db.records.back().body;
  last.resize(last.size() - 2);
  const std::string file = t::rawFile(db);
  std::vector<std::size_t> bodies;
  for (std::size_t at = 78 + 8 * db.records.size() + 2 + 428; const auto& r : db.records) {
    bodies.push_back(at);
    at += r.body.size();
  }

  quillet::test::ScratchDir dir;
  const std::string path = dir.write("raw.pdb", file);
  ImportHeader header;
  ASSERT_EQ(QltDllImportOpen(path.c_str(), &header), 0);
  for (const std::int32_t size : {1, 15, 16, 17, 32, 33, 64, 65, 1025}) {
    for (const std::int32_t count : {1, 13, 20}) {
      t::SlotBlock slots(count, size);
      const std::size_t bytes = static_cast<std::size_t>(count) * static_cast<std::size_t>(size);
      std::size_t r = 0;
      for (std::int32_t status = QltDllGetFirstRecord(slots.slots()); status == 0;
           status = QltDllGetNextRecord(slots.slots()), ++r) {
        ASSERT_LT(r, bodies.size());
        std::string got;
        for (std::int32_t i = 0; i < count; ++i) got += slots.raw(i);
        ASSERT_EQ(got, slotsByBytes(file, bodies[r], count, size).substr(0, bytes))
            << "record " << r << " slots " << count << " x " << size;
        ASSERT_TRUE(slots.guardIntact());
        slots.fill();
      }
      EXPECT_EQ(r, bodies.size());
    }
  }
  for (const std::int32_t size : {1, 16, 17, 33, 64, 65, 1100, 20 * 1025}) {
    for (const std::int32_t count : {1, 13, 20}) {
      t::PackedBlock buffer(size);
      std::size_t r = 0;
      for (std::int32_t status = QltDllGetFirstRecordPacked(count, size, buffer.data());
           status == 0; status = QltDllGetNextRecordPacked(count, size, buffer.data()), ++r) {
        ASSERT_LT(r, bodies.size());
        std::string expected = packedByBytes(file, bodies[r], count, size);
        expected.resize(static_cast<std::size_t>(size) + t::PackedBlock::kGuard,
                        t::PackedBlock::kFill);
        ASSERT_EQ(buffer.bytes(expected.size()), expected)
            << "record " << r << " packed " << count << " in " << size;
        std::memset(buffer.data(), t::PackedBlock::kFill, static_cast<std::size_t>(size));
      }
      EXPECT_EQ(r, bodies.size());
    }
  }
  QltDllImportClose();
}

}  // namespace raw_records
