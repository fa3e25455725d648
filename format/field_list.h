#ifndef QUILLET_FORMAT_FIELD_LIST_H
#define QUILLET_FORMAT_FIELD_LIST_H

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/buffered_file.h"

namespace quillet::format {

// A record body (a field list) is written as the marker, then for each field i its index as a
// 16-bit big-endian word and its text without terminator, then 00 FF. The high byte of each index
// word is the zero that ends the text before it, so the file holds: marker, 00, per field the
// index byte, the text and 00, then FF. Every operation reports whether the writer took its bytes.

// Writes the marker FF FF FF 01 FF 00.
bool writeRecordStart(platform::BufferedWriter& out);

// Writes index as a 16-bit big-endian word. With index 0 it also makes the two zero bytes after
// the record list. Indexes are bytes: a higher one would overwrite the terminator of a text.
bool writeFieldIndex(std::uint8_t index, platform::BufferedWriter& out);

// Writes a field's text up to its first 00 byte (a 00 would end the text early anyway and make
// the rest read as further fields); every other byte, FF included, goes down unchanged.
bool writeFieldText(std::string_view text, platform::BufferedWriter& out);

// Writes the closing bytes 00 FF.
bool writeRecordEnd(platform::BufferedWriter& out);

// Writes one whole record body holding fields 0, 1, ... in order. A null text is an empty one.
// False, writing nothing, for more than kMaxFields fields.
bool writeFieldList(std::span<const std::string_view> fields, platform::BufferedWriter& out);
bool writeFieldList(std::span<const char* const> fields, platform::BufferedWriter& out);

}  // namespace quillet::format

#endif
