// Character sets in the browser's and Node's build. Its C library's iconv decodes soundly, but
// into a set of one byte a character it writes '*' for a character the set lacks instead of
// stopping, and it cannot encode the sets of two bytes at all. So single-byte sets are encoded
// here by the inverse of the library's own decoder, UTF-8 and UTF-16 go through iconv both ways,
// and the sets of several bytes a character are not offered (no converter, as the text layer
// reports it for a set the system lacks). Nor are Windows-1255 and 1258: there the native
// converters store a character the set holds only as a letter and a combining mark as those two
// bytes, which a table of one byte a character cannot; and Macintosh, which it lacks.
#include <errno.h>
#include <iconv.h>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "platform/character_set.h"

namespace quillet::platform {
namespace {

bool isUnicode(const CharacterSet& set) {
  return set.codePage == 65001 || set.codePage == 1200 || set.codePage == 1201;
}

bool isSingleByte(const CharacterSet& set) {
  return set.asciiTransparent && !isUnicode(set) && set.codePage != 1255 && set.codePage != 1258;
}

bool offered(const CharacterSet& set) { return isUnicode(set) || isSingleByte(set); }

std::size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

// The code point of one valid UTF-8 sequence.
char32_t codePointOf(std::string_view utf8, std::size_t at, std::size_t length) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[at + i]); };
  if (length == 1) return byte(0);
  char32_t c = byte(0) & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) c = (c << 6) | (byte(i) & 0x3F);
  return c;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

constexpr char32_t kNone = 0xFFFFFFFF;

// A single-byte set both ways: each byte's character as iconv decodes it (kNone for a byte
// that is no character), and the bytes by character for the way back.
struct ByteTable {
  std::array<char32_t, 256> characters;
  std::vector<std::pair<char32_t, unsigned char>> bytes;  // sorted by character

  bool ok() const { return !bytes.empty(); }
  char32_t decode(unsigned char b) const { return characters[b]; }
  int encode(char32_t c) const {
    if (c < 0x80 && characters[c] == c) return static_cast<int>(c);
    const auto found = std::lower_bound(bytes.begin(), bytes.end(), c,
                                        [](const std::pair<char32_t, unsigned char>& entry,
                                           char32_t wanted) { return entry.first < wanted; });
    if (found == bytes.end() || found->first != c) return -1;
    return found->second;
  }
};

ByteTable tableOf(const CharacterSet& set) {
  ByteTable table;
  table.characters.fill(kNone);
  const iconv_t cd = iconv_open("UTF-32LE", set.iconvName);
  if (cd == reinterpret_cast<iconv_t>(-1)) return table;
  for (int b = 0; b < 256; ++b) {
    char in = static_cast<char>(b);
    unsigned char out[4];
    char* read = &in;
    char* write = reinterpret_cast<char*>(out);
    std::size_t left = 1;
    std::size_t room = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &read, &left, &write, &room) == static_cast<std::size_t>(-1) || room != 0) {
      continue;
    }
    table.characters[b] = out[0] | (out[1] << 8) | (out[2] << 16) | (char32_t{out[3]} << 24);
    table.bytes.emplace_back(table.characters[b], static_cast<unsigned char>(b));
  }
  iconv_close(cd);
  // Where two bytes give one character, the way back takes the lower, as the sort leaves it.
  std::sort(table.bytes.begin(), table.bytes.end());
  table.bytes.erase(std::unique(table.bytes.begin(), table.bytes.end(),
                                [](const auto& a, const auto& b) { return a.first == b.first; }),
                    table.bytes.end());
  return table;
}

// One table per set, made when the set is first used and kept: the sets are a fixed list, and
// the module runs on one thread.
const ByteTable& byteTable(const CharacterSet& set) {
  static std::vector<std::pair<const CharacterSet*, std::unique_ptr<ByteTable>>> tables;
  for (const auto& [known, table] : tables) {
    if (known == &set) return *table;
  }
  tables.emplace_back(&set, std::make_unique<ByteTable>(tableOf(set)));
  return *tables.back().second;
}

Converted decodeBytes(const ByteTable& table, std::string_view text) {
  Converted out;
  out.bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = table.decode(static_cast<unsigned char>(text[i]));
    if (c == kNone) {
      out.failedAt = i;
      return out;
    }
    appendUtf8(out.bytes, c);
  }
  return out;
}

Converted encodeBytes(const ByteTable& table, std::string_view utf8, bool substitute) {
  Converted out;
  out.bytes.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t length = sequenceLength(static_cast<unsigned char>(utf8[i]));
    const int b = table.encode(codePointOf(utf8, i, length));
    if (b >= 0) {
      out.bytes += static_cast<char>(b);
    } else if (substitute) {
      out.bytes += '?';
      ++out.substituted;
    } else {
      out.failedAt = i;
      return out;
    }
    i += length;
  }
  return out;
}

// UTF-8 and UTF-16 through iconv, which stops at what is no character of the source; every
// character of the one is a character of the others.
Converted throughIconv(iconv_t cd, std::string_view text) {
  Converted out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char buffer[4096];
  char* in = const_cast<char*>(text.data());
  std::size_t left = text.size();
  while (left > 0) {
    char* write = buffer;
    std::size_t room = sizeof buffer;
    const std::size_t result = iconv(cd, &in, &left, &write, &room);
    out.bytes.append(buffer, static_cast<std::size_t>(write - buffer));
    if (result != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    out.failedAt = static_cast<std::size_t>(in - text.data());
    return out;
  }
  return out;
}

void* opened(const char* to, const char* from) {
  const iconv_t cd = iconv_open(to, from);
  return cd == reinterpret_cast<iconv_t>(-1) ? nullptr : cd;
}

Converted decodeWith(const CharacterSet& from, void* unicode, std::string_view text) {
  if (!offered(from)) return Converted::noConverter();
  if (isSingleByte(from)) {
    const ByteTable& table = byteTable(from);
    return table.ok() ? decodeBytes(table, text) : Converted::noConverter();
  }
  if (unicode == nullptr) return Converted::noConverter();
  return throughIconv(static_cast<iconv_t>(unicode), text);
}

Converted encodeWith(const CharacterSet& to, void* unicode, std::string_view utf8,
                     bool substitute) {
  if (!offered(to)) return Converted::noConverter();
  if (isSingleByte(to)) {
    const ByteTable& table = byteTable(to);
    return table.ok() ? encodeBytes(table, utf8, substitute) : Converted::noConverter();
  }
  if (unicode == nullptr) return Converted::noConverter();
  return throughIconv(static_cast<iconv_t>(unicode), utf8);
}

void* unicodeConverter(const CharacterSet& set, const char* to, const char* from) {
  return offered(set) && isUnicode(set) ? opened(to, from) : nullptr;
}

}  // namespace

Converted decodeToUtf8(const CharacterSet& from, std::string_view text) {
  Utf8Decoder decoder(from);
  return decoder.decode(text);
}

Converted encodeFromUtf8(const CharacterSet& to, std::string_view utf8, bool substitute) {
  Utf8Encoder encoder(to);
  return encoder.encode(utf8, substitute);
}

Utf8Decoder::Utf8Decoder(const CharacterSet& from)
    : from_(from), converter_(unicodeConverter(from, "UTF-8", from.iconvName)) {}
Utf8Decoder::~Utf8Decoder() {
  if (converter_ != nullptr) iconv_close(static_cast<iconv_t>(converter_));
}
Converted Utf8Decoder::decode(std::string_view text) { return decodeWith(from_, converter_, text); }

Utf8Encoder::Utf8Encoder(const CharacterSet& to)
    : to_(to), converter_(unicodeConverter(to, to.iconvName, "UTF-8")) {}
Utf8Encoder::~Utf8Encoder() {
  if (converter_ != nullptr) iconv_close(static_cast<iconv_t>(converter_));
}
Converted Utf8Encoder::encode(std::string_view utf8, bool substitute) {
  return encodeWith(to_, converter_, utf8, substitute);
}

}  // namespace quillet::platform
