#include <windows.h>

#include <algorithm>
#include <climits>
#include <string>

#include "platform/character_set.h"

namespace quillet::platform {
namespace {

constexpr unsigned kUtf16Le = 1200;
constexpr unsigned kUtf16Be = 1201;

bool isUtf16(const CharacterSet& set) {
  return set.codePage == kUtf16Le || set.codePage == kUtf16Be;
}

// The system's wide text for bytes in a code page, or false when they are not all characters of
// it. Converts in one call; the callers split long texts into pieces that fit an int.
bool toWide(unsigned codePage, std::string_view bytes, std::wstring& wide) {
  wide.clear();
  if (bytes.empty()) return true;
  const int size = static_cast<int>(bytes.size());
  const int length =
      MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
  if (length <= 0) return false;
  wide.resize(static_cast<std::size_t>(length));
  return MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(),
                             length) == length;
}

// Bytes in a code page for wide text; usedDefault tells whether any character had to be
// written as the default character "?".
bool fromWide(unsigned codePage, std::wstring_view wide, std::string& bytes, bool& usedDefault) {
  bytes.clear();
  usedDefault = false;
  if (wide.empty()) return true;
  const int size = static_cast<int>(wide.size());
  // UTF-8 holds every character; Windows refuses the default-character arguments for it.
  const bool lossless = codePage == CP_UTF8;
  const DWORD flags = lossless ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  BOOL used = FALSE;
  const char* mark = lossless ? nullptr : "?";
  BOOL* usedPointer = lossless ? nullptr : &used;
  const int length =
      WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, mark, usedPointer);
  if (length <= 0) return false;
  bytes.resize(static_cast<std::size_t>(length));
  used = FALSE;
  if (WideCharToMultiByte(codePage, flags, wide.data(), size, bytes.data(), length, mark,
                          usedPointer) != length) {
    return false;
  }
  usedDefault = used != FALSE;
  return true;
}

// UTF-16 in either byte order to wide text; a lone surrogate or an odd byte stops it.
std::size_t utf16ToWide(std::string_view bytes, bool bigEndian, std::wstring& wide) {
  wide.clear();
  const std::size_t units = bytes.size() / 2;
  for (std::size_t i = 0; i < units; ++i) {
    const auto a = static_cast<unsigned char>(bytes[2 * i]);
    const auto b = static_cast<unsigned char>(bytes[2 * i + 1]);
    const wchar_t unit = static_cast<wchar_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (low) return 2 * i;
    if (high) {
      if (i + 1 >= units) return 2 * i;
      const auto c = static_cast<unsigned char>(bytes[2 * i + 2]);
      const auto d = static_cast<unsigned char>(bytes[2 * i + 3]);
      const unsigned next = bigEndian ? (c << 8) | d : (d << 8) | c;
      if (next < 0xDC00 || next > 0xDFFF) return 2 * i;
      wide += unit;
      wide += static_cast<wchar_t>(next);
      ++i;
      continue;
    }
    wide += unit;
  }
  return bytes.size() % 2 == 0 ? Converted::kComplete : bytes.size() - 1;
}

std::string wideToUtf16(std::wstring_view wide, bool bigEndian) {
  std::string bytes;
  for (const wchar_t unit : wide) {
    const auto u = static_cast<unsigned>(unit);
    const char high = static_cast<char>(u >> 8);
    const char low = static_cast<char>(u & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

// The Windows code pages 1250 to 1258 leave some bytes from 0x80 to 0x9F undefined, yet the
// system passes them through as the C1 controls U+0080 to U+009F. Those count as no character,
// in both directions, as they do for iconv.
bool c1IsUndefined(unsigned codePage) { return codePage >= 1250 && codePage <= 1258; }

bool holdsC1(std::wstring_view wide) {
  return std::any_of(wide.begin(), wide.end(), [](wchar_t c) { return c >= 0x80 && c <= 0x9F; });
}

// The length of the UTF-8 sequence that starts with lead (the input is valid UTF-8).
std::size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

// Whether a lead byte of the code page starts a character; at any other byte a text in that
// code page can be cut without splitting one.
bool startsCharacter(unsigned codePage, std::string_view text, std::size_t at) {
  if (codePage == CP_UTF8) return (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
  std::size_t i = 0;
  while (i < at) {
    i += IsDBCSLeadByteEx(codePage, static_cast<BYTE>(text[i])) ? 2 : 1;
  }
  return i == at;
}

// Pieces of at most this many bytes go to the system at once, so that sizes fit an int.
constexpr std::size_t kPiece = 1 << 24;

}  // namespace

Converted decodeToUtf8(const CharacterSet& from, std::string_view text) {
  Converted out;
  std::wstring wide;
  std::string piece;
  bool usedDefault = false;
  if (isUtf16(from)) {
    const std::size_t stop = utf16ToWide(text, from.codePage == kUtf16Be, wide);
    if (!fromWide(CP_UTF8, wide, out.bytes, usedDefault)) return Converted::noConverter();
    out.failedAt = stop;
    return out;
  }
  if (!IsValidCodePage(from.codePage)) return Converted::noConverter();
  // Pieces end at a character's start; a piece that fails is converted character by character
  // to find the first bytes that are none.
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = std::min(text.size(), at + kPiece);
    while (end < text.size() && end > at && !startsCharacter(from.codePage, text, end)) --end;
    const std::string_view part = text.substr(at, end - at);
    const bool c1 = c1IsUndefined(from.codePage);
    if (toWide(from.codePage, part, wide) && !(c1 && holdsC1(wide)) &&
        fromWide(CP_UTF8, wide, piece, usedDefault)) {
      out.bytes += piece;
      at = end;
      continue;
    }
    for (std::size_t i = 0; i < part.size();) {
      std::size_t length = 1;
      if (from.codePage == CP_UTF8) {
        length = sequenceLength(static_cast<unsigned char>(part[i]));
      } else if (IsDBCSLeadByteEx(from.codePage, static_cast<BYTE>(part[i]))) {
        length = 2;
      }
      if (i + length > part.size() || !toWide(from.codePage, part.substr(i, length), wide) ||
          (c1 && holdsC1(wide)) || !fromWide(CP_UTF8, wide, piece, usedDefault)) {
        out.failedAt = at + i;
        return out;
      }
      out.bytes += piece;
      i += length;
    }
    at = end;
  }
  return out;
}

Converted encodeFromUtf8(const CharacterSet& to, std::string_view utf8, bool substitute) {
  Converted out;
  std::wstring wide;
  std::string piece;
  bool usedDefault = false;
  if (!isUtf16(to) && !IsValidCodePage(to.codePage)) return Converted::noConverter();
  std::size_t at = 0;
  while (at < utf8.size()) {
    std::size_t end = std::min(utf8.size(), at + kPiece);
    while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
    const std::string_view part = utf8.substr(at, end - at);
    if (!toWide(CP_UTF8, part, wide)) return Converted::noConverter();
    if (isUtf16(to)) {
      out.bytes += wideToUtf16(wide, to.codePage == kUtf16Be);
      at = end;
      continue;
    }
    if (!fromWide(to.codePage, wide, piece, usedDefault)) return Converted::noConverter();
    const bool c1 = c1IsUndefined(to.codePage);
    if (!usedDefault && !(c1 && holdsC1(wide))) {
      out.bytes += piece;
      at = end;
      continue;
    }
    // Some character has no place in the set: one character at a time finds it.
    for (std::size_t i = 0; i < part.size();) {
      const std::size_t length = sequenceLength(static_cast<unsigned char>(part[i]));
      if (!toWide(CP_UTF8, part.substr(i, length), wide) ||
          !fromWide(to.codePage, wide, piece, usedDefault)) {
        return Converted::noConverter();
      }
      if (usedDefault || (c1 && holdsC1(wide))) {
        if (!substitute) {
          out.failedAt = at + i;
          return out;
        }
        piece.assign(1, '?');
        ++out.substituted;
      }
      out.bytes += piece;
      i += length;
    }
    at = end;
  }
  return out;
}

// Windows' conversions keep no state between calls: nothing is held open.
Utf8Decoder::Utf8Decoder(const CharacterSet& from) : from_(from), converter_(nullptr) {}
Utf8Decoder::~Utf8Decoder() = default;
Converted Utf8Decoder::decode(std::string_view text) { return decodeToUtf8(from_, text); }

Utf8Encoder::Utf8Encoder(const CharacterSet& to) : to_(to), converter_(nullptr) {}
Utf8Encoder::~Utf8Encoder() = default;
Converted Utf8Encoder::encode(std::string_view utf8, bool substitute) {
  return encodeFromUtf8(to_, utf8, substitute);
}

}  // namespace quillet::platform
