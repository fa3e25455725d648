#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "format/byte_order.h"
#include "format/database_layout.h"
#include "format/field_list.h"
#include "format/record_entry.h"
#include "platform/buffered_file.h"
#include "tests/support/scratch_dir.h"

namespace {

using quillet::platform::BufferedWriter;
using quillet::platform::File;

// Small writes are copied into the buffer inline; what the buffer cannot take, empty writes and
// writes to a closed or failed writer go the long way, with the same results as before.
TEST(BulkWrite, FillsTheBufferExactlyAndGoesOnAfterIt) {
  quillet::test::ScratchDir dir;
  const std::string path = dir.path("out.bin");
  BufferedWriter out(File::create(path.c_str()));
  ASSERT_TRUE(out.isOpen());
  std::string expected;
  const std::string piece(BufferedWriter::kBufferSize - 3, 'p');
  EXPECT_TRUE(out.write(piece));
  EXPECT_TRUE(out.write("abc", 3));  // fills the buffer to its last byte
  EXPECT_TRUE(out.write("d", 1));    // needs a flush first
  EXPECT_TRUE(out.write(std::string_view()));
  EXPECT_TRUE(out.write(nullptr, 0));
  const std::string large(2 * BufferedWriter::kBufferSize + 1, 'L');
  EXPECT_TRUE(out.write(large));
  expected = piece + "abcd" + large;
  EXPECT_EQ(out.position(), static_cast<std::int64_t>(expected.size()));
  EXPECT_TRUE(out.close());
  EXPECT_EQ(quillet::test::readFile(path), expected);
}

// Writes larger than the room left fill the buffer to its last byte, go out in whole blocks
// and leave the rest buffered: pieces of every size around one and two buffers, one after the
// other, still give their bytes in order at the positions counted.
TEST(BulkWrite, PiecesAcrossTheBufferComeOutInOrder) {
  quillet::test::ScratchDir dir;
  const std::string path = dir.path("out.bin");
  BufferedWriter out(File::create(path.c_str()));
  ASSERT_TRUE(out.isOpen());
  const std::size_t block = BufferedWriter::kBufferSize;
  const std::size_t sizes[] = {1,         block - 1, 2,     block,         block + 1, 3 * block - 2,
                               block / 2, 7,         block, 2 * block + 5, 64,        32};
  std::string expected;
  char next = 'a';
  for (const std::size_t size : sizes) {
    const std::string piece(size, next);
    next = next == 'z' ? 'a' : static_cast<char>(next + 1);
    EXPECT_TRUE(out.write(piece));
    expected += piece;
    EXPECT_EQ(out.position(), static_cast<std::int64_t>(expected.size()));
  }
  EXPECT_TRUE(out.close());
  EXPECT_EQ(quillet::test::readFile(path), expected);
}

// Pieces made in the buffer's spare room and pieces copied in, mixed, around the buffer's end:
// the room is given only while the buffer has it whole (so, never across a buffer's end), what
// is made in it counts only as far as wrote says (bytes made beyond are not written), and the
// file holds every piece in order.
TEST(BulkWrite, PiecesMadeInPlaceAndCopiedComeOutInOrder) {
  quillet::test::ScratchDir dir;
  const std::string path = dir.path("out.bin");
  BufferedWriter out(File::create(path.c_str()));
  ASSERT_TRUE(out.isOpen());
  const std::size_t block = BufferedWriter::kBufferSize;
  const std::size_t room = 300;
  std::string expected;
  char next = 'a';
  std::size_t placed = 0, copied = 0;
  for (std::size_t size = 1; expected.size() < 3 * block; size = size * 7 % 291 + 1) {
    const std::string piece(size, next);
    next = next == 'z' ? 'a' : static_cast<char>(next + 1);
    const std::size_t left = block - expected.size() % block;
    char* spare = out.spare(room);
    if (spare != nullptr) {
      EXPECT_GE(left, room) << "at " << expected.size();
      ++placed;
      std::fill(spare, spare + room, '#');  // made beyond the piece: never written
      std::copy(piece.begin(), piece.end(), spare);
      out.wrote(piece.size());
    } else {
      EXPECT_LT(left % block, room) << "at " << expected.size();
      EXPECT_TRUE(out.write(piece));
      ++copied;
    }
    expected += piece;
    EXPECT_EQ(out.position(), static_cast<std::int64_t>(expected.size()));
  }
  EXPECT_TRUE(out.close());
  EXPECT_EQ(quillet::test::readFile(path), expected);
  EXPECT_EQ(out.spare(1), nullptr);
  EXPECT_GT(placed, 0u);
  EXPECT_GT(copied, 0u);
}

TEST(BulkWrite, AClosedWriterTakesNothing) {
  quillet::test::ScratchDir dir;
  const std::string path = dir.path("out.bin");
  BufferedWriter out(File::create(path.c_str()));
  EXPECT_TRUE(out.write("kept", 4));
  EXPECT_TRUE(out.close());
  EXPECT_FALSE(out.write("lost", 4));
  EXPECT_EQ(quillet::test::readFile(path), "kept");
  BufferedWriter none;
  EXPECT_FALSE(none.write("x", 1));
}

// A record of zero-terminated texts is written with one search per text, a record of views
// with the search for a 00 inside; both give the same bytes, and a null text is empty.
TEST(BulkWrite, TextsAndViewsGiveTheSameFieldList) {
  ASSERT_TRUE(quillet::format::probeByteOrder());
  quillet::test::ScratchDir dir;
  const char* texts[] = {"alpha", "", nullptr, "\xFF\x80 end"};
  const std::string_view views[] = {"alpha", "", "", "\xFF\x80 end"};
  const std::string first = dir.path("texts.bin");
  const std::string second = dir.path("views.bin");
  {
    BufferedWriter out(File::create(first.c_str()));
    EXPECT_TRUE(quillet::format::writeFieldList(std::span<const char* const>(texts), out));
    EXPECT_TRUE(out.close());
  }
  {
    BufferedWriter out(File::create(second.c_str()));
    EXPECT_TRUE(quillet::format::writeFieldList(std::span<const std::string_view>(views), out));
    EXPECT_TRUE(out.close());
  }
  const std::string bytes = quillet::test::readFile(first);
  EXPECT_EQ(bytes, quillet::test::readFile(second));
  const std::string expected = std::string("\xFF\xFF\xFF\x01\xFF\x00", 6) +
                               std::string("\x00\x00", 2) + "alpha" + std::string("\x00\x01", 2) +
                               std::string("\x00\x02", 2) + std::string("\x00\x03", 2) +
                               "\xFF\x80 end" + std::string("\x00\xFF", 2);
  EXPECT_EQ(bytes, expected);
}

// The record list is laid down a few KiB at a time: lists of every length around one, two and
// many chunks give, entry after entry, the offset in big-endian order, the attributes and the
// unique ID.
TEST(BulkWrite, RecordListsOfEveryLengthGiveEachEntryInOrder) {
  ASSERT_TRUE(quillet::format::probeByteOrder());
  quillet::test::ScratchDir dir;
  const std::string path = dir.path("list.bin");
  for (const std::size_t count : {4u, 5u, 511u, 512u, 513u, 1023u, 1024u, 1025u, 65535u}) {
    std::vector<quillet::format::RecordEntry> entries(count + 1);
    std::string expected;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const auto n = static_cast<std::uint32_t>(i);
      entries[i].offset = 0x9A000000u + n * 0x00010203u;
      entries[i].attributes = static_cast<std::uint8_t>(n * 7);
      ASSERT_TRUE(quillet::format::setUniqueId(entries, i, 0xFFFFFFu - n));
      if (i == count) break;  // the entry after the list is not written
      for (const int shift : {24, 16, 8, 0})
        expected += static_cast<char>(entries[i].offset >> shift);
      expected += static_cast<char>(entries[i].attributes);
      for (const int shift : {16, 8, 0}) expected += static_cast<char>((0xFFFFFFu - n) >> shift);
    }
    {
      BufferedWriter out(File::create(path.c_str()));
      EXPECT_TRUE(quillet::format::writeRecordList(
          entries, count - quillet::format::kSpecialRecordCount, out));
      EXPECT_TRUE(out.close());
    }
    ASSERT_EQ(quillet::test::readFile(path), expected) << count << " entries";
  }
}

}  // namespace
