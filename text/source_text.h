#ifndef QUILLET_TEXT_SOURCE_TEXT_H
#define QUILLET_TEXT_SOURCE_TEXT_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/character_set.h"
#include "text/byte_source.h"
#include "text/decoded_text.h"

namespace quillet::text {

// The source's character set: the one given (nullptr when none was), else the one its
// byte-order mark names, else UTF-8 when the bytes are valid UTF-8 with a non-ASCII byte, else
// the set found by the detector (set_detector.h). A set that splits at ASCII bytes and equals the
// device's is not converted at all, so its bytes reach the library as they are. The bytes are read
// in pieces of pieceSize, as many times as needed to be sure that all of them are text of that set.
// Gives the coding, or why the source cannot be read. A caller that reads the whole text once
// more through DecodedText, and looks at its problem before anything else, may leave that check
// to the reading (decodeAll false).
std::variant<SourceCoding, std::string> examineSource(
    ByteSource& bytes, const platform::CharacterSet* given, const platform::CharacterSet& device,
    std::size_t pieceSize = DecodedText::kPieceSize, bool decodeAll = true);

// What examineSource gives a source that is ASCII throughout, judged by its first piece alone,
// so that such a source is read once less; nothing when that piece holds a byte beyond ASCII
// or cannot be read, or the set given is none that ASCII bytes are the same text in. A caller
// that then finds a byte beyond ASCII further on must examine the whole source.
std::optional<SourceCoding> asciiStartCoding(ByteSource& bytes, const platform::CharacterSet* given,
                                             const platform::CharacterSet& device,
                                             std::size_t pieceSize = DecodedText::kPieceSize);

// A source's text, ready for the dialect reader: its byte-order mark removed and, unless it is
// already in the device's character set, converted to UTF-8.
struct SourceText {
  std::string text;
  const platform::CharacterSet* source = nullptr;   // the source's character set
  const platform::CharacterSet* textSet = nullptr;  // the set of text: the device's, or UTF-8
  bool hadByteOrderMark = false;
  bool unconverted = false;  // text holds the source's own bytes, in the device's set
};

// A short source held whole, read as examineSource reads a file.
std::variant<SourceText, std::string> readSourceText(std::string bytes,
                                                     const platform::CharacterSet* given,
                                                     const platform::CharacterSet& device);

}  // namespace quillet::text

#endif
