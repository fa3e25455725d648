/*
 * Checks text for well-formed UTF-8 and decodes its code points, keeping no state between calls.
 * One rule set judges a single sequence, and both the prefix scan and the length query use it; the
 * whole-text check only compares the scan's result with the size. Decoding and counting check
 * nothing, so text has to pass validation first.
 */
#include "text/utf8.h"

#include <cstdio>
#include <cstring>

namespace quillet::text {
namespace {

// The length of the well-formed sequence at text[i], or 0 when there is none.
std::size_t sequenceAt(std::string_view text, std::size_t i) {
  // Read before any bounds check, so i must be below text.size().
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  // Must come before the reads below, which would otherwise run past a sequence cut short at the
  // end.
  if (i + length > text.size()) return 0;
  const auto second = static_cast<unsigned char>(text[i + 1]);
  if (second < low || second > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (!isContinuationByte(text[i + k])) return 0;
  }
  return length;
}

}  // namespace

std::size_t sequenceLengthAt(std::string_view text, std::size_t offset) {
  return sequenceAt(text, offset);
}

bool isValidUtf8(std::string_view text) { return validUtf8Prefix(text) == text.size(); }

std::size_t validUtf8Prefix(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    // Eight ASCII bytes at a time, as most text is.
    std::uint64_t word;
    if (text.size() - i >= sizeof word) {
      std::memcpy(&word, text.data() + i, sizeof word);
      // A set top bit in any of the eight bytes fails this test, whatever the byte order; the code
      // below then takes one character.
      if ((word & 0x8080808080808080u) == 0) {
        i += sizeof word;
        continue;
      }
    }
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t length = sequenceAt(text, i);
    if (length == 0) break;
    i += length;
  }
  return i;
}

std::uint32_t codePointAt(std::string_view text, std::size_t offset) {
  const auto lead = static_cast<unsigned char>(text[offset]);
  if (lead < 0x80) return lead;
  const std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  // Keeps the lead's payload bits: for C3 A9, 0xC3 & 0x1F is 3, then (3 << 6) | 0x29 gives 0xE9.
  std::uint32_t value = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length && offset + k < text.size(); ++k) {
    value = (value << 6) | (static_cast<unsigned char>(text[offset + k]) & 0x3F);
  }
  return value;
}

std::size_t codePointCount(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) count += !isContinuationByte(c);
  return count;
}

std::string codePointName(std::uint32_t codePoint) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codePoint));
  return name;
}

}  // namespace quillet::text
