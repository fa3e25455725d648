#include "import/record_reading.h"

#include <algorithm>
#include <cstddef>
#include <span>

#include "format/byte_search.h"
#include "import/field_reading.h"
#include "import/import_state.h"
#include "import/open_record.h"

namespace quillet::import {
namespace {

// The bytes of a record that the reader's buffer holds, walked with a pointer of its own: most
// records are read whole from there, each text found with one search that the room it is read
// into bounds. A field that runs past the buffer or the room is left to readIndexByte and
// readText, from where the walk stopped.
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
  // The next index byte, taken.
  int takeIndex() { return static_cast<unsigned char>(*next_++); }
  // Looks at the next index byte without taking it.
  int peekIndex() const { return static_cast<unsigned char>(*next_); }

  // Takes the index byte and the text after it into to (room bytes, at least one), when the
  // text's NUL stands in the buffer within room bytes; gives its length, or -1, taking nothing.
  std::ptrdiff_t takeText(char* to, std::size_t room) {
    const char* text = next_ + 1;
    const char* limit = text + std::min(static_cast<std::size_t>(end_ - text), room);
    const char* nul = format::findByte(text, limit, '\0');
    if (nul == limit) return -1;
    const auto length = static_cast<std::size_t>(nul - text);
    copyText(to, text, length);
    to[length] = '\0';
    next_ = nul + 1;
    return static_cast<std::ptrdiff_t>(length);
  }

 private:
  const char* begin_;
  const char* next_;
  const char* end_;
};

}  // namespace

bool readRecordIntoSlots(std::int32_t index, RecordSlots& slots) {
  if (!openRecord(index)) return false;
  const auto size = static_cast<std::size_t>(slots.slotSize);
  std::int32_t i = 0;
  {
    BufferedFields fields;
    for (; i < slots.slotCount && !fields.empty(); ++i) {
      if (fields.peekIndex() != i) {
        fields.takeIndex();
        return true;
      }
      if (fields.takeText(QLT_SLOT(&slots, i), size) < 0) break;
    }
  }
  for (; i < slots.slotCount; ++i) {
    if (readIndexByte() != i) break;
    readText(std::span<char>(QLT_SLOT(&slots, i), size));
  }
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
      const auto room = static_cast<std::size_t>(std::min(QLT_TEXT_WIDTH, bufferSize - at));
      std::ptrdiff_t length = 0;
      if (fields.peekIndex() != i) {
        fields.takeIndex();
        buffer[at] = '\0';
      } else if ((length = fields.takeText(buffer + at, room)) < 0) {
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
