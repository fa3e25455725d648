#ifndef QUILLET_CONVERT_SCAN_READ_LINE_H
#define QUILLET_CONVERT_SCAN_READ_LINE_H

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "platform/buffered_file.h"

namespace quillet::convert {

// The one line buffer of a conversion: a line holds at most kMaxLineLength characters and its
// terminating zero.
inline constexpr std::size_t kLineBufferSize = 20550;
inline constexpr std::size_t kMaxLineLength = kLineBufferSize - 1;

// Reads the next line of source into buffer and gives it (buffer.data(), zero-terminated), or
// nullptr when no character was read: at the end of the file, after a read error, or for an
// empty buffer.
//
// Only carriage return followed by line feed ends a line; both stay in it as its last two
// characters. A lone line feed or carriage return is an ordinary character. A line that fills
// the buffer (buffer.size() - 1 characters) ends there and the rest comes with the next call;
// but when the stream goes on with this line's own line end (the line feed after a stored
// carriage return, or carriage return and line feed right after the last stored character),
// that line end is consumed with this line instead of coming back as a broken or empty line.
// Such a line keeps its carriage return without the line feed, or no line end at all.
char* readLine(std::span<char> buffer, platform::BufferedReader& source);

// Removes a line's end in place and gives the text that remains (still zero-terminated in the
// line). The text ends at the line's first zero byte. If its last character is a line feed or a
// carriage return, that goes; then, if its last character is a carriage return, that goes too.
std::string_view stripLineEnd(char* line);

// The same for a text already cut at its first zero byte, without changing it.
std::string_view stripLineEnd(std::string_view text);

// The next line straight from the reader's buffer, when the buffer holds all of it up to a
// carriage return and line feed that end it within kMaxLineLength characters (as most lines
// are): its text as readLine and stripLineEnd would give it (up to its first zero byte, its line
// end stripped), valid until the next call on source, with source moved past the line.
// Otherwise nothing, and nothing is read: readLine takes that line.
std::optional<std::string_view> takeBufferedLine(platform::BufferedReader& source);

// The next line's text, up to its first zero byte and without its line end: taken from the
// reader's buffer when it holds the whole line, else read into buffer (readLine, stripLineEnd),
// where it ends with a zero byte. Nothing when readLine gives nothing.
std::optional<std::string_view> nextLineText(std::span<char> buffer,
                                             platform::BufferedReader& source);

}  // namespace quillet::convert

#endif
