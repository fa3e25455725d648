/*
 * Writes record bodies, either whole from a span of texts or in pieces that a caller puts in
 * order: start, index and text per field, end. The whole-record overloads share one template built
 * from those same pieces, so both routes give the same bytes.
 */
#include "format/field_list.h"

#include <array>

#include "format/byte_order.h"
#include "format/database_layout.h"

namespace quillet::format {
namespace {

// A view may hold a 00 byte, which ends its text there; a zero-terminated text already ends at
// its first 00, so it needs no second search.
bool writeText(std::string_view text, platform::BufferedWriter& out) {
  return writeFieldText(text, out);
}
// Null is tested first because a string_view cannot be built from a null pointer.
bool writeText(const char* text, platform::BufferedWriter& out) {
  return text == nullptr || out.write(std::string_view(text));
}

// Fields "A" and "" give the marker, then 00 00 41, 00 01 and 00 FF. The size check comes before
// any output and also keeps i within a byte.
template <typename Text>
bool writeFields(std::span<const Text> fields, platform::BufferedWriter& out) {
  if (fields.size() > kMaxFields) return false;
  if (!writeRecordStart(out)) return false;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (!writeFieldIndex(static_cast<std::uint8_t>(i), out) || !writeText(fields[i], out)) {
      return false;
    }
  }
  return writeRecordEnd(out);
}

}  // namespace

bool writeRecordStart(platform::BufferedWriter& out) {
  return out.write(kRecordMarker.data(), kRecordMarker.size());
}

bool writeFieldIndex(std::uint8_t index, platform::BufferedWriter& out) {
  std::array<unsigned char, 2> word;  // one 16-bit index word
  storeFile16(word.data(), index);
  return out.write(word.data(), word.size());
}

bool writeFieldText(std::string_view text, platform::BufferedWriter& out) {
  // A text of "ab", 00, "cd" goes out as "ab".
  const std::size_t end = text.find('\0');
  if (end != std::string_view::npos) text = text.substr(0, end);
  return out.write(text);
}

bool writeRecordEnd(platform::BufferedWriter& out) {
  static constexpr std::array<unsigned char, 2> kEnd = {0x00, kFieldListEnd};
  return out.write(kEnd.data(), kEnd.size());
}

bool writeFieldList(std::span<const std::string_view> fields, platform::BufferedWriter& out) {
  return writeFields(fields, out);
}

bool writeFieldList(std::span<const char* const> fields, platform::BufferedWriter& out) {
  return writeFields(fields, out);
}

}  // namespace quillet::format
