/*
 * Builds comma-separated lines and tests whether text survives the scanner. csvLine goes through
 * appendCsvLine, which settles quoting cell by cell but checks neither length nor line breaks;
 * readWhole and fitsOneLine answer those separately.
 */
#include "text/csv_line.h"

#include <algorithm>
#include <vector>

namespace quillet::text {
namespace {

constexpr char kDelimiter = ',';
constexpr char kQuote = '"';

bool needsQuotes(std::string_view cell) {
  return cell.find(kDelimiter) != std::string_view::npos || (!cell.empty() && cell[0] == kQuote);
}

void appendQuoted(std::string& line, std::string_view cell) {
  line += kQuote;
  // Each pass copies up to and including the next quote, then adds a second: a"b comes out as
  // "a""b".
  for (std::size_t quote; (quote = cell.find(kQuote)) != std::string_view::npos;) {
    line.append(cell.substr(0, quote + 1)) += kQuote;
    cell.remove_prefix(quote + 1);
  }
  line.append(cell) += kQuote;
}

}  // namespace

void appendCsvLine(std::span<const std::string_view> cells, std::string& line, bool mayNeedQuotes) {
  const bool allEmpty =
      std::all_of(cells.begin(), cells.end(), [](std::string_view c) { return c.empty(); });
  bool previousQuoted = false;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const std::string_view cell = cells[i];
    const bool last = i + 1 == cells.size();
    // previousQuoted carries the first cell's quoting onward: two empty cells give "","" but three
    // give "",, since the middle one stays unquoted.
    const bool quoted = (mayNeedQuotes && needsQuotes(cell)) || (allEmpty && i == 0) ||
                        (last && cell.empty() && previousQuoted);
    if (i > 0) line += kDelimiter;
    if (quoted) {
      appendQuoted(line, cell);
    } else {
      line += cell;
    }
    previousQuoted = quoted;
  }
}

std::string csvLine(std::span<const std::string> cells) {
  std::vector<std::string_view> views(cells.begin(), cells.end());
  std::string line;
  appendCsvLine(views, line);
  return line;
}

bool readWhole(std::string_view line) {
  if (line.size() + 1 < kMaxCsvLine) return true;
  if (line.size() > kMaxCsvLine) return false;
  // Only lengths kMaxCsvLine - 1 and kMaxCsvLine get here.
  const char last = line.back();
  if (last == '\r') return false;
  // A final line feed is lost only at the full length; one character shorter, it stays.
  return line.size() + 1 == kMaxCsvLine || last != '\n';
}

bool fitsOneLine(std::string_view text) { return text.find("\r\n") == std::string_view::npos; }

}  // namespace quillet::text
