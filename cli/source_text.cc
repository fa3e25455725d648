/*
 * Settles which character set a source's bytes are in, then gives them as they are or decoded to
 * UTF-8. readSourceText looks for a byte-order mark first, because the mark can contradict the
 * given set and must be cut off before the bytes are tested or decoded. Whatever keeps the text
 * from being read comes back as a message in its place.
 */
#include "cli/source_text.h"

#include <algorithm>

#include "cli/utf8.h"

namespace quillet::cli {
namespace {

using platform::CharacterSet;

struct ByteOrderMark {
  std::string_view bytes;
  const CharacterSet& set;
};

// The set a byte-order mark at the start of bytes names, and the mark's length.
const CharacterSet* markedSet(std::string_view bytes, std::size_t& length) {
  // No mark is the start of another, so their order does not matter; bytes shorter than a mark
  // compare unequal to it.
  const ByteOrderMark marks[] = {{"\xEF\xBB\xBF", platform::utf8Set()},
                                 {"\xFF\xFE", platform::utf16LeSet()},
                                 {"\xFE\xFF", platform::utf16BeSet()}};
  for (const ByteOrderMark& mark : marks) {
    if (bytes.substr(0, mark.bytes.size()) == mark.bytes) {
      length = mark.bytes.size();
      return &mark.set;
    }
  }
  length = 0;
  return nullptr;
}

bool holdsNonAscii(std::string_view bytes) {
  return std::any_of(bytes.begin(), bytes.end(),
                     [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

std::string lineOf(std::string_view decoded) {
  return std::to_string(std::count(decoded.begin(), decoded.end(), '\n') + 1);
}

}  // namespace

std::variant<SourceText, std::string> readSourceText(std::string bytes, const CharacterSet* given,
                                                     const CharacterSet& device) {
  SourceText source;
  std::size_t markLength = 0;
  const CharacterSet* marked = markedSet(bytes, markLength);
  if (marked != nullptr && given != nullptr && given != marked) {
    return std::string("it starts with a ") + marked->name +
           " byte-order mark, but --encoding says " + given->name + "; give --encoding " +
           marked->name + " or leave --encoding out";
  }
  source.hadByteOrderMark = marked != nullptr;
  bytes.erase(0, markLength);
  if (given != nullptr) {
    source.source = given;
  } else if (marked != nullptr) {
    source.source = marked;
  } else if (holdsNonAscii(bytes) && isValidUtf8(bytes)) {
    source.source = &platform::utf8Set();
  } else {
    source.source = &platform::windows1252Set();
  }

  const CharacterSet& set = *source.source;
  // UTF-8 that was given or marked is tested here too, ahead of the unconverted return, so that
  // invalid bytes do not pass through when the device's set is also UTF-8.
  if (&set == &platform::utf8Set() && !isValidUtf8(bytes)) {
    return std::string("it is not valid UTF-8; give its character set with --encoding");
  }
  if (&set == &device && set.asciiTransparent) {
    source.textSet = &device;
    source.unconverted = true;
    source.text = std::move(bytes);
    return source;
  }
  source.textSet = &platform::utf8Set();
  if (&set == &platform::utf8Set()) {
    source.text = std::move(bytes);
    return source;
  }
  platform::Converted decoded = platform::decodeToUtf8(set, bytes);
  if (decoded.unavailable) {
    return std::string("this system cannot convert ") + set.name + "; give another --encoding";
  }
  if (!decoded.complete()) {
    // The decoder saw the bytes without their mark, so its length is added back: a failure at 10
    // after a two-byte mark is at offset 12 of the source.
    return "the bytes at offset " + std::to_string(decoded.failedAt + markLength) + " (line " +
           lineOf(decoded.bytes) + ") are no " + set.name +
           " text; give the source's character set with --encoding";
  }
  source.text = std::move(decoded.bytes);
  return source;
}

}  // namespace quillet::cli
