#include "text/csv_line.h"

#include <algorithm>

namespace quillet::text {
namespace {

constexpr char kDelimiter = ',';
constexpr char kQuote = '"';

bool needsQuotes(std::string_view cell) {
  return cell.find(kDelimiter) != std::string_view::npos || (!cell.empty() && cell[0] == kQuote);
}

void appendQuoted(std::string& line, std::string_view cell) {
  line += kQuote;
  for (const char c : cell) {
    if (c == kQuote) line += kQuote;
    line += c;
  }
  line += kQuote;
}

}  // namespace

std::string csvLine(std::span<const std::string> cells) {
  const bool allEmpty =
      std::all_of(cells.begin(), cells.end(), [](const std::string& c) { return c.empty(); });
  std::string line;
  bool previousQuoted = false;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const std::string& cell = cells[i];
    const bool last = i + 1 == cells.size();
    const bool quoted =
        needsQuotes(cell) || (allEmpty && i == 0) || (last && cell.empty() && previousQuoted);
    if (i > 0) line += kDelimiter;
    if (quoted) {
      appendQuoted(line, cell);
    } else {
      line += cell;
    }
    previousQuoted = quoted;
  }
  return line;
}

bool readWhole(std::string_view line) {
  if (line.size() + 1 < kMaxCsvLine) return true;
  if (line.size() > kMaxCsvLine) return false;
  const char last = line.back();
  if (last == '\r') return false;
  return line.size() + 1 == kMaxCsvLine || last != '\n';
}

bool fitsOneLine(std::string_view text) { return text.find("\r\n") == std::string_view::npos; }

}  // namespace quillet::text
