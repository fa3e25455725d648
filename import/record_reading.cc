#include "import/record_reading.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#include "import/field_reading.h"
#include "import/import_state.h"
#include "import/open_record.h"
#include "import/slot_walk.h"
#include "scan64/byte_masks.h"
#include "scan64/byte_search.h"

namespace quillet::import {
namespace {

// The bytes of a record that the reader's buffer holds, walked with a pointer of its own: most
// records are read whole from there. The NULs that end the texts are found from 64-byte masks
// (ByteBlock): the texts of a record follow one another, so each NUL is the lowest bit left in
// the mask of its block, and one mask serves every text that ends in that block. Short texts
// are copied without a branch on their length. A block is loaded only with 16 bytes of the
// buffer after it, so that a short text in it may be read 16 bytes at a time. A field that runs
// past the buffer or the room, or that comes too close to the buffer's end for a whole block and
// those 16 bytes, is left to readIndexByte and readText, from where the walk stopped.
class BufferedFields {
 public:
  BufferedFields() {
    const std::span<const char> bytes = importState.file.buffered();
    begin_ = next_ = bytes.data();
    end_ = bytes.data() + bytes.size();
  }
  // Moves the file to where the walk stands.
  ~BufferedFields() { importState.file.skip(static_cast<std::size_t>(next_ - begin_)); }

  bool empty() const { return next_ == end_; }
  // The next index byte, taken. The masks are made anew after it, since the byte may be a NUL.
  int takeIndex() {
    block_ = nullptr;
    return static_cast<unsigned char>(*next_++);
  }
  // Looks at the next index byte without taking it.
  int peekIndex() const { return static_cast<unsigned char>(*next_); }

  // Takes the index byte and the text after it into to (room bytes, at least one), when the
  // text's NUL stands in the buffer within room bytes; gives its length, or -1, taking nothing.
  // wideRoom says that room is at least 16 bytes.
  [[gnu::always_inline]] std::ptrdiff_t takeText(char* to, std::size_t room, bool wideRoom) {
    const char* text = next_ + 1;
    const char* nul = nextNul(text);
    if (nul == nullptr) return -1;
    const auto length = static_cast<std::size_t>(nul - text);
    if (length >= room) return -1;
    // The text and its NUL fit room. The blended copy reads and writes 16 bytes at to, all
    // within room, and changes only the first length + 1 of them; the 16 bytes it reads at text
    // lie in the buffer, as text lies in the block loaded.
    if (length < 16 && wideRoom) {
      scan64::copyShortBlended(to, text, length);
    } else {
      copyText(to, text, length);
      to[length] = '\0';
    }
    next_ = nul + 1;
    nuls_ &= nuls_ - 1;
    return static_cast<std::ptrdiff_t>(length);
  }

 private:
  // The first NUL at or after text, the first byte after the index byte at next_, from the
  // masks; nullptr when a block that would hold it does not fit in the buffer.
  [[gnu::always_inline]] const char* nextNul(const char* text) {
    if (block_ == nullptr) {
      if (end_ - next_ < static_cast<std::ptrdiff_t>(kReadable)) return nullptr;
      block_ = next_;
      nuls_ = scan64::ByteBlock(block_).equal('\0') & ~1ULL;  // bit 0 is the index byte
    }
    while (nuls_ == 0) {
      const char* following = block_ + scan64::ByteBlock::kSize;
      if (end_ - following < static_cast<std::ptrdiff_t>(kReadable)) {
        block_ = nullptr;
        return nullptr;
      }
      block_ = following;
      // A block can begin at the index byte only, which is no NUL: a NUL there does not match.
      nuls_ = scan64::ByteBlock(block_).equal('\0') & ~(block_ < text ? 1ULL : 0ULL);
    }
    return block_ + std::countr_zero(nuls_);
  }

  // The bytes of the buffer a block is loaded with: the block's and 16 after it.
  static constexpr std::size_t kReadable = scan64::ByteBlock::kSize + 16;

  const char* begin_;
  const char* next_;
  const char* end_;
  // The block of the buffer the masks stand for, or nullptr when none is loaded; nuls_ holds
  // its NULs after the index byte at next_.
  const char* block_ = nullptr;
  std::uint64_t nuls_ = 0;
};

}  // namespace

bool readRecordIntoSlots(std::int32_t index, RecordSlots& slots) {
  // The slots' sizes are read once: every text stored through a char pointer could, for all the
  // compiler knows, have changed them.
  const std::int32_t count = slots.slotCount;
  const auto size = static_cast<std::size_t>(slots.slotSize);
  char* const first = QLT_SLOT(&slots, 0);
  // Each slot is emptied only when no text goes into it: a byte stored just before the 16-byte
  // copy reads the slot would stall that read.
  const auto emptyFrom = [first, size, count](std::int32_t from) {
    for (std::int32_t k = from; k < count; ++k) first[static_cast<std::size_t>(k) * size] = '\0';
  };
  if (!openRecord(index)) {
    emptyFrom(0);
    return false;
  }
  // Most fields are taken straight from the reader's buffer; the plain reading goes on from where
  // the walk stopped.
  static const SlotWalker walk = slotWalker(fastestSlotWalk());
  const SlotsTaken taken = walk(importState.file.buffered(), first, size, count);
  importState.file.skip(taken.used);
  if (taken.otherIndex) {
    emptyFrom(taken.filled);
    return true;
  }
  std::int32_t i = taken.filled;
  if (taken.cut) {
    // The rest of the cut text is skipped as readText skips it.
    skipRestOfText(importState.file.position() - static_cast<std::int64_t>(size - 1));
    ++i;
  }
  for (; i < count; ++i) {
    if (readIndexByte() != i) break;
    readText(std::span<char>(first + static_cast<std::size_t>(i) * size, size));
  }
  emptyFrom(i);
  return true;
}

bool readRecordPacked(std::int32_t index, std::int32_t fieldCount, std::int32_t bufferSize,
                      char* buffer) {
  if (!openRecord(index)) return false;
  std::int32_t at = 0;
  std::int32_t i = 0;
  {
    BufferedFields fields;
    for (; i < fieldCount && at < bufferSize && !fields.empty(); ++i) {
      // From at < bufferSize, room (1 to 1025 bytes) ends at the buffer's end at the latest.
      const auto room = static_cast<std::size_t>(std::min(QLT_TEXT_WIDTH, bufferSize - at));
      std::ptrdiff_t length = 0;
      if (fields.peekIndex() != i) {
        fields.takeIndex();
        buffer[at] = '\0';
      } else if ((length = fields.takeText(buffer + at, room, room >= 16)) < 0) {
        break;
      }
      at += static_cast<std::int32_t>(length) + 1;
    }
  }
  for (; i < fieldCount && at < bufferSize; ++i) {
    std::size_t length = 0;
    if (readIndexByte() == i) {
      const std::int32_t room = std::min(QLT_TEXT_WIDTH, bufferSize - at);
      length = readText(std::span<char>(buffer + at, static_cast<std::size_t>(room)));
    } else {
      buffer[at] = '\0';
    }
    at += static_cast<std::int32_t>(length) + 1;
  }
  return true;
}

}  // namespace quillet::import
