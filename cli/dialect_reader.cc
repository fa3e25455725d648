#include "cli/dialect_reader.h"

#include <algorithm>
#include <map>

namespace quillet::cli {
namespace {

constexpr char kQuote = '"';
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';

// Detection looks at no more rows than this.
constexpr std::size_t kRowsToDetect = 50;

bool endsLine(char c) { return c == kCarriageReturn || c == kLineFeed; }

// The number of rows that share the most common count of separators, among rows with at least
// one; quotes switch counting off and on, as they enclose cells.
std::size_t consistentRows(std::string_view text, char separator) {
  std::map<std::size_t, std::size_t> rowsWithCount;
  std::size_t count = 0;
  std::size_t rows = 0;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size() && rows < kRowsToDetect; ++i) {
    const char c = text[i];
    if (c == kQuote) {
      quoted = !quoted;
    } else if (quoted) {
      continue;
    } else if (c == separator) {
      ++count;
    } else if (endsLine(c)) {
      if (c == kCarriageReturn && i + 1 < text.size() && text[i + 1] == kLineFeed) ++i;
      if (count > 0) ++rowsWithCount[count];
      count = 0;
      ++rows;
    }
  }
  if (count > 0 && rows < kRowsToDetect) ++rowsWithCount[count];
  std::size_t best = 0;
  for (const auto& [separators, number] : rowsWithCount) best = std::max(best, number);
  return best;
}

}  // namespace

char detectSeparator(std::string_view text) {
  char chosen = kSeparators[0];
  std::size_t best = 0;
  for (const char separator : kSeparators) {
    const std::size_t rows = consistentRows(text, separator);
    if (rows > best) {
      best = rows;
      chosen = separator;
    }
  }
  return chosen;
}

bool DialectReader::quotedCell(SourceRow& row, std::string& cell) {
  const std::size_t column = row.cells.size() + 1;
  ++at_;  // the opening quote
  for (;;) {
    if (at_ >= text_.size()) {
      error_ =
          ReadError{row.number, column, "the quoted cell that starts here has no closing quote"};
      return false;
    }
    const char c = text_[at_];
    if (c == kQuote) {
      if (at_ + 1 < text_.size() && text_[at_ + 1] == kQuote) {
        cell += kQuote;
        at_ += 2;
        continue;
      }
      ++at_;
      break;
    }
    if (c == kCarriageReturn) {
      // A carriage return ends the library's line when a line feed follows, and is no line
      // break to it otherwise: either way the library reads this cell differently.
      row.asLibraryReads = false;
      cell += kLineFeed;
      at_ += at_ + 1 < text_.size() && text_[at_ + 1] == kLineFeed ? 2 : 1;
      continue;
    }
    cell += c;
    ++at_;
  }
  if (at_ < text_.size() && text_[at_] != separator_ && !endsLine(text_[at_])) {
    error_ = ReadError{row.number, column,
                       "text follows the closing quote of a quoted cell; quote the whole cell, "
                       "doubling the quotes inside it"};
    return false;
  }
  return true;
}

void DialectReader::plainCell(std::string& cell) {
  const std::size_t start = at_;
  while (at_ < text_.size() && text_[at_] != separator_ && !endsLine(text_[at_])) ++at_;
  cell.assign(text_.substr(start, at_ - start));
}

bool DialectReader::next(SourceRow& row) {
  if (error_ || at_ >= text_.size()) return false;
  row.cells.clear();
  row.number = ++rows_;
  row.blank = true;
  row.used = 0;
  row.asLibraryReads = true;
  const std::size_t start = at_;
  bool previousQuoted = false;
  for (;;) {
    std::string cell;
    const bool quoted = at_ < text_.size() && text_[at_] == kQuote;
    // The library takes a quoted cell followed by a separator at the line's end as the last
    // cell, so the empty one after it would be no cell to it.
    const bool lastAfterQuoted = previousQuoted && !quoted;
    previousQuoted = quoted;
    if (quoted) {
      if (!quotedCell(row, cell)) return false;
    } else {
      plainCell(cell);
    }
    if (quoted || !cell.empty()) {
      row.blank = false;
      row.used = row.cells.size() + 1;
    }
    const bool emptyLast = cell.empty() && (at_ >= text_.size() || endsLine(text_[at_]));
    if (lastAfterQuoted && emptyLast) row.asLibraryReads = false;
    row.cells.push_back(std::move(cell));
    if (at_ >= text_.size()) break;
    const char c = text_[at_++];
    if (c == separator_) continue;
    // The row's end: only CR LF is one to the library.
    if (c == kCarriageReturn && at_ < text_.size() && text_[at_] == kLineFeed) {
      ++at_;
    } else {
      row.asLibraryReads = false;
    }
    break;
  }
  row.length = at_ - start;
  return true;
}

}  // namespace quillet::cli
