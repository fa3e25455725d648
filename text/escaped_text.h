#ifndef QUILLET_TEXT_ESCAPED_TEXT_H
#define QUILLET_TEXT_ESCAPED_TEXT_H

#include <string>
#include <string_view>

#include "platform/character_set.h"

namespace quillet::text {

// A text as a terminal that reads its bytes in set shows it safely on one line, as ls shows a
// file name: tab, carriage return and line feed written as \t, \r and \n, every other C0 control
// and DEL as \xNN, so that no byte of it moves the cursor, clears the screen or starts an escape
// sequence. C1 controls (U+0080 to U+009F) are escaped too, as the set spells them:
//   - UTF-8: the code point as \u0085 (four hex digits); other characters stay as they are. A
//     byte that starts no well-formed sequence stays as it is too, but for 0x80 to 0x9F, written
//     \xNN: a terminal that reads such a byte alone may take it for a C1 control.
//   - a set of one byte a character (Windows-1252, ISO-8859-1, ...): the bytes 0x80 to 0x9F as
//     \xNN, which ISO-8859 sets leave to the C1 controls.
//   - any other set (Shift_JIS, GBK, ...), whose bytes 0x80 to 0x9F are parts of characters: C0
//     controls and DEL only.
// Nothing else is changed: a backslash stays a backslash.
std::string escaped(std::string_view text, const platform::CharacterSet& set);

// The text as the terminal's set reads it (platform::terminalCharacterSet), for messages and
// listings that repeat names and texts the user gave, or that files and the system hold.
std::string escaped(std::string_view text);

// A UTF-8 text (as the text interface gives a database's texts) in the terminal's set, each
// character the set lacks shown as "?".
std::string inTerminalSet(std::string_view utf8);

}  // namespace quillet::text

#endif
