#ifndef QUILLET_TEXT_CSV_LINE_H
#define QUILLET_TEXT_CSV_LINE_H

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "convert/scan/read_line.h"

namespace quillet::text {

// The most characters of a line, without its line end, that the conversion's scanner can read
// whole: it reads at most this many at once, its carriage return and line feed included when they
// fit, and takes the two right after a line that fills its buffer for that line's end.
inline constexpr std::size_t kMaxCsvLine = convert::kMaxLineLength;

// The line of comma-separated text (without its line end) that the conversion's scanner splits
// back into exactly these cells, as many fields as there are cells. A cell is quoted when it
// holds a comma or starts with a double quote, its quotes doubled; a line of empty cells starts
// with an empty quoted cell so that it is not blank; an empty last cell after a quoted one is
// quoted too, since the scanner takes a quoted field followed by a comma at the end of the line
// as the last field.
std::string csvLine(std::span<const std::string> cells);

// The same line appended to line, for callers that keep one buffer from line to line. Without
// mayNeedQuotes the caller knows that no cell holds a comma or a double quote.
void appendCsvLine(std::span<const std::string_view> cells, std::string& line,
                   bool mayNeedQuotes = true);

// True when the scanner reads line, followed by its carriage return and line feed, back as that
// one line with all its characters. Longer lines than kMaxCsvLine are split. At the bound the
// scanner strips its line end from what it stored: a line of kMaxCsvLine - 1 characters keeps
// the carriage return of its end, and with it would go a carriage return of the line's own at its
// end; a line of kMaxCsvLine characters keeps neither, and its own last line feed or carriage
// return would go.
bool readWhole(std::string_view line);

// False for a text that no line can carry: a carriage return followed by a line feed ends the
// line wherever it stands.
bool fitsOneLine(std::string_view text);

}  // namespace quillet::text

#endif
