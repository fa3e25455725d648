#ifndef QUILLET_TEXT_UTF8_H
#define QUILLET_TEXT_UTF8_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillet::text {

// True for a byte that continues a UTF-8 sequence rather than starting one.
inline bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// True when text is well-formed UTF-8: no stray continuation bytes, no overlong forms, no
// surrogates, nothing above U+10FFFF. The same rules on every platform.
bool isValidUtf8(std::string_view text);

// The length of text's longest well-formed prefix: text.size() when all of it is well-formed,
// else the offset of the first sequence that is broken or cut short.
std::size_t validUtf8Prefix(std::string_view text);

// The length of the well-formed sequence that starts at offset in text (1 for an ASCII byte), or
// 0 when none does: a byte that continues a sequence, or one broken or cut short.
std::size_t sequenceLengthAt(std::string_view text, std::size_t offset);

// The code point that starts at offset in valid UTF-8 text.
std::uint32_t codePointAt(std::string_view text, std::size_t offset);

// The number of code points in valid UTF-8 text.
std::size_t codePointCount(std::string_view text);

// "U+00E9" for a code point.
std::string codePointName(std::uint32_t codePoint);

}  // namespace quillet::text

#endif
