#ifndef QUILLET_PLATFORM_CHARACTER_SET_H
#define QUILLET_PLATFORM_CHARACTER_SET_H

#include <cstddef>
#include <string>
#include <string_view>

namespace quillet::platform {

// A character set that both platforms know, under the names users give it. The operating
// system's own converters do the work: iconv under iconvName, Windows under codePage.
struct CharacterSet {
  const char* name;       // as messages show it, e.g. "Windows-1252"
  const char* aliases;    // other names, separated by blanks
  const char* iconvName;  // the name iconv knows it by
  unsigned codePage;      // Windows' code page; 1200 and 1201 are UTF-16 LE and BE
  // Every byte below 0x80 stands for that ASCII character and is never part of another
  // character, so text in this set can be split at ASCII separators byte by byte.
  bool asciiTransparent;
};

// The character set of that name, or nullptr. Case, '-', '_' and blanks do not count, so
// "windows-1252", "CP1252" and "cp_1252" all name the same set.
const CharacterSet* findCharacterSet(std::string_view name);

// The character set of a Windows code page, or nullptr when none of ours is that code page.
const CharacterSet* characterSetOfCodePage(unsigned codePage);

// The names of every set findCharacterSet knows, separated by commas, for messages.
std::string characterSetNames();

const CharacterSet& utf8Set();
const CharacterSet& windows1252Set();
const CharacterSet& utf16LeSet();
const CharacterSet& utf16BeSet();

// The result of a conversion: the bytes made, and where it stopped when it could not go on.
struct Converted {
  static constexpr std::size_t kComplete = static_cast<std::size_t>(-1);
  std::string bytes;
  // kComplete, or the offset in the input of the first character that could not be converted:
  // bytes that are no character of the source set, or a character the target set cannot hold.
  std::size_t failedAt = kComplete;
  std::size_t substituted = 0;  // characters written as "?" (with substitute only)
  bool unavailable = false;     // the system has no converter for the set: nothing was done
  bool complete() const { return failedAt == kComplete; }

  // What a conversion gives when the system has no converter for the set.
  static Converted noConverter() {
    Converted out;
    out.failedAt = 0;
    out.unavailable = true;
    return out;
  }
};

// Converts text in the set from into UTF-8. Stops at the first bytes that are not a character
// of from; bytes holds the UTF-8 of everything before them.
Converted decodeToUtf8(const CharacterSet& from, std::string_view text);

// Converts valid UTF-8 into the set to. A character the set cannot hold stops the conversion
// (bytes holds everything before it), or, with substitute, is written as "?" and counted.
// Nothing is approximated: no "best fit" characters, no transliteration.
Converted encodeFromUtf8(const CharacterSet& to, std::string_view utf8, bool substitute);

// A conversion from one set into UTF-8, opened once and used for text after text: each decode
// gives what decodeToUtf8 gives, without opening the system's converter again.
class Utf8Decoder {
 public:
  explicit Utf8Decoder(const CharacterSet& from);
  ~Utf8Decoder();
  Utf8Decoder(const Utf8Decoder&) = delete;
  Utf8Decoder& operator=(const Utf8Decoder&) = delete;
  Converted decode(std::string_view text);

 private:
  const CharacterSet& from_;
  void* converter_;  // the system's, where it keeps one open
};

// The same, from UTF-8 into one set: each encode gives what encodeFromUtf8 gives.
class Utf8Encoder {
 public:
  explicit Utf8Encoder(const CharacterSet& to);
  ~Utf8Encoder();
  Utf8Encoder(const Utf8Encoder&) = delete;
  Utf8Encoder& operator=(const Utf8Encoder&) = delete;
  Converted encode(std::string_view utf8, bool substitute);

 private:
  const CharacterSet& to_;
  void* converter_;
};

// The character set of the text a terminal shows, from the locale (POSIX) or the console's
// output code page (Windows); UTF-8 when the system does not say, or names a set we do not know.
const CharacterSet& terminalCharacterSet();

// The character set of the program's command-line arguments.
const CharacterSet& argumentCharacterSet();

}  // namespace quillet::platform

#endif
