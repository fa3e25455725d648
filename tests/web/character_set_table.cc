// Prints what the platform's character-set converters make of every byte and every character,
// set by set, so that the WebAssembly build's converters can be compared with the native ones
// line for line (character_sets.test.mjs). Built in both trees from this one source.
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/character_set.h"

namespace {

using quillet::platform::CharacterSet;
using quillet::platform::Converted;

const char* const kSets[] = {
    "UTF-8", "UTF-16LE", "UTF-16BE", "Windows-1250", "Windows-1251", "Windows-1252", "Windows-1253",
    "Windows-1254", "Windows-1256", "Windows-1257", "ISO-8859-1", "ISO-8859-2", "ISO-8859-5",
    "ISO-8859-7", "ISO-8859-9", "ISO-8859-15", "IBM437", "IBM850", "KOI8-R", "KOI8-U",
    // Sets the WebAssembly build does not offer.
    "Windows-1255", "Windows-1258", "Macintosh", "Shift_JIS", "GBK", "Big5", "Windows-949"};

std::string hex(std::string_view bytes) {
  std::string out;
  char two[3];
  for (const char c : bytes) {
    std::snprintf(two, sizeof two, "%02x", static_cast<unsigned char>(c));
    out += two;
  }
  return out.empty() ? "-" : out;
}

std::string utf8Of(char32_t c) {
  std::string out;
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
  return out;
}

std::string outcome(const Converted& c) {
  if (c.unavailable) return "unavailable";
  return hex(c.bytes) + (c.complete() ? "" : " stops at " + std::to_string(c.failedAt));
}

// A running FNV-1a hash, for the groups too large to print line by line.
struct Digest {
  unsigned long long value = 1469598103934665603ULL;
  void add(std::string_view text) {
    for (const char c : text) {
      value ^= static_cast<unsigned char>(c);
      value *= 1099511628211ULL;
    }
    value ^= 0xFF;
    value *= 1099511628211ULL;
  }
};

void printSet(const CharacterSet& set) {
  const bool unicode = set.codePage == 65001 || set.codePage == 1200 || set.codePage == 1201;
  quillet::platform::Utf8Decoder decoder(set);
  quillet::platform::Utf8Encoder encoder(set);
  // Every byte alone, and for the Unicode sets every pair of bytes, hashed.
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    std::printf("%s decode %02x: %s\n", set.name, b, outcome(decoder.decode(one)).c_str());
  }
  if (unicode) {
    Digest pairs;
    for (int b = 0; b < 65536; ++b) {
      const char two[2] = {static_cast<char>(b >> 8), static_cast<char>(b & 0xFF)};
      pairs.add(outcome(decoder.decode(std::string_view(two, 2))));
    }
    std::printf("%s decode every pair: %016llx\n", set.name, pairs.value);
  }
  // Every character of the Basic Multilingual Plane and a few beyond it: what a single-byte set
  // holds line by line, the Unicode sets' bytes hashed.
  Digest all;
  for (char32_t c = 0; c < 0x10000 + 0x400; c += c < 0x10000 ? 1 : 0x40) {
    if (c >= 0xD800 && c < 0xE000) continue;
    const Converted e = encoder.encode(utf8Of(c), false);
    if (unicode) {
      all.add(outcome(e));
    } else if (e.complete() && !e.unavailable) {
      std::printf("%s encode U+%04X: %s\n", set.name, static_cast<unsigned>(c),
                  hex(e.bytes).c_str());
    }
  }
  if (unicode) std::printf("%s encode every character: %016llx\n", set.name, all.value);
  // What stops, and what is substituted.
  const std::string mixed = "a" + utf8Of(0x20AC) + utf8Of(0x0144) + utf8Of(0x4E2D) + "b";
  std::printf("%s encode mixed: %s\n", set.name, outcome(encoder.encode(mixed, false)).c_str());
  const Converted substituted = encoder.encode(mixed, true);
  std::printf("%s substitute mixed: %s, %zu substituted\n", set.name, outcome(substituted).c_str(),
              substituted.substituted);
  const std::string text = "Gr" + utf8Of(0xFC) + utf8Of(0xDF) + "e, " + utf8Of(0x0141) +
                           utf8Of(0xF3) + "d" + utf8Of(0x017A) + ", " + utf8Of(0x041C);
  const Converted there = encoder.encode(text, true);
  std::printf("%s round trip: %s\n", set.name, outcome(decoder.decode(there.bytes)).c_str());
}

}  // namespace

int main() {
  for (const char* name : kSets) {
    const CharacterSet* set = quillet::platform::findCharacterSet(name);
    if (set == nullptr) {
      std::printf("%s: not known\n", name);
      continue;
    }
    printSet(*set);
  }
  return 0;
}
