#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "import/field_reading.h"
#include "import/import_state.h"
#include "platform/buffered_file.h"
#include "tests/support/scratch_dir.h"

namespace {

using quillet::platform::BufferedReader;
using quillet::platform::File;
using quillet::reader::importState;

// Texts of every length, NUL-ended, with bytes that look like NULs to careless word tests
// (0x80, 0xFF, 0x01) and runs long enough to cross words and the reader's 64 KiB buffers.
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
  void TearDown() override { quillet::reader::emptyImportState(); }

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
    const std::size_t got = quillet::reader::readText(std::span<char>(block.data(), size));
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
    const std::size_t got = quillet::reader::readText(slot);
    const std::string text = content_.substr(at, content_.find('\0', at) - at);
    ASSERT_EQ(std::string(slot.data(), got), text.substr(0, 1024)) << "at " << at;
    at += text.size() + 1;
    ASSERT_EQ(importState.file.position(),
              static_cast<std::int64_t>(std::min(at, content_.size())));
  }
  EXPECT_EQ(quillet::reader::readText(slot), 0u) << "nothing is left";
  EXPECT_EQ(slot[0], '\0');
}

}  // namespace
