#ifndef QUILLET_CLI_SOURCE_TEXT_H
#define QUILLET_CLI_SOURCE_TEXT_H

#include <string>
#include <string_view>
#include <variant>

#include "platform/character_set.h"

namespace quillet::cli {

// A source's text, ready for the dialect reader: its byte-order mark removed and, unless it is
// already in the device's character set, converted to UTF-8.
struct SourceText {
  std::string text;
  const platform::CharacterSet* source = nullptr;   // the source's character set
  const platform::CharacterSet* textSet = nullptr;  // the set of text: the device's, or UTF-8
  bool hadByteOrderMark = false;
  bool unconverted = false;  // text holds the source's own bytes, in the device's set
};

// The source's character set: the one given (nullptr when none was), else the one its
// byte-order mark names, else UTF-8 when the bytes are valid UTF-8 with a non-ASCII byte, else
// Windows-1252. A set that splits at ASCII bytes and equals the device's is not converted at
// all, so its bytes reach the library as they are. Gives the text, or why it cannot be read.
std::variant<SourceText, std::string> readSourceText(std::string bytes,
                                                     const platform::CharacterSet* given,
                                                     const platform::CharacterSet& device);

}  // namespace quillet::cli

#endif
