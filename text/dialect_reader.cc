#include "text/dialect_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <map>

#include "format/byte_search.h"
#include "text/number_text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillet::text {
namespace {

constexpr char kQuote = '"';
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';

// Detection looks at no more rows than this.
constexpr std::size_t kRowsToDetect = 50;

bool endsLine(int c) { return c == kCarriageReturn || c == kLineFeed; }

}  // namespace

// For each candidate, the number of rows that share the most common count of its separators,
// among rows with at least one; quotes switch counting off and on, as they enclose cells.
char detectSeparator(TextSource& text, bool quotes) {
  constexpr std::size_t kCandidates = std::size(kSeparators);
  std::array<std::map<std::size_t, std::size_t>, kCandidates> rowsWithCount;
  std::array<std::size_t, kCandidates> count{};
  std::size_t rows = 0;
  bool quoted = false;
  bool afterCarriageReturn = false;
  text.rewind();
  for (std::string_view piece = text.next(); !piece.empty() && rows < kRowsToDetect;
       piece = text.next()) {
    for (std::size_t i = 0; i < piece.size() && rows < kRowsToDetect; ++i) {
      const char c = piece[i];
      // A line feed right after a carriage return that ended a row is part of that line end.
      const bool skip = afterCarriageReturn && c == kLineFeed;
      afterCarriageReturn = false;
      if (skip) continue;
      if (c == kQuote && quotes) {
        quoted = !quoted;
      } else if (quoted) {
        continue;
      } else if (endsLine(c)) {
        afterCarriageReturn = c == kCarriageReturn;
        for (std::size_t k = 0; k < kCandidates; ++k) {
          if (count[k] > 0) ++rowsWithCount[k][count[k]];
          count[k] = 0;
        }
        ++rows;
      } else {
        for (std::size_t k = 0; k < kCandidates; ++k) count[k] += c == kSeparators[k];
      }
    }
  }
  char chosen = kSeparators[0];
  std::size_t best = 0;
  for (std::size_t k = 0; k < kCandidates; ++k) {
    if (count[k] > 0 && rows < kRowsToDetect) ++rowsWithCount[k][count[k]];
    std::size_t most = 0;
    for (const auto& [separators, number] : rowsWithCount[k]) most = std::max(most, number);
    if (most > best) {
      best = most;
      chosen = kSeparators[k];
    }
  }
  return chosen;
}

char detectSeparator(std::string_view text, bool quotes) {
  MemoryText memory(text);
  return detectSeparator(memory, quotes);
}

DialectReader::DialectReader(TextSource& text, char separator, std::size_t longestRow, bool quotes)
    : text_(text), separator_(separator), longestRow_(longestRow), quotes_(quotes) {
  text_.rewind();
}

bool DialectReader::refill() {
  if (ended_) return false;
  piece_ = text_.next();
  at_ = 0;
  ended_ = piece_.empty();
  return !ended_;
}

bool DialectReader::withinLimit(const SourceRow& row) {
  if (rowBytes_ <= longestRow_) return true;
  error_ = ReadError{row.number, 0,
                     "it is longer than the " + withCommas(longestRow_) +
                         " bytes a row may take; look for a quoted cell whose closing quote is "
                         "missing, or shorten the row"};
  return false;
}

bool DialectReader::quotedCell(SourceRow& row) {
  const std::size_t column = row.size() + 1;
  advance();  // the opening quote
  for (;;) {
    if (!withinLimit(row)) return false;
    if (peek() < 0) {
      error_ = ReadError{row.number, column,
                         "the quoted cell that starts here has no closing quote; close it, or "
                         "give --quote none to read every double quote as text"};
      return false;
    }
    const std::size_t start = at_;
    at_ = static_cast<std::size_t>(format::findAnyOf(piece_.data() + at_,
                                                     piece_.data() + piece_.size(), kQuote,
                                                     kCarriageReturn, kCarriageReturn) -
                                   piece_.data());
    if (at_ > start) {
      row.text.append(piece_.substr(start, at_ - start));
      rowBytes_ += at_ - start;
      continue;
    }
    const char c = piece_[at_];
    advance();
    if (c == kQuote) {
      if (peek() == kQuote) {
        row.text += kQuote;
        advance();
        continue;
      }
      break;
    }
    // A carriage return ends the library's line when a line feed follows, and is no line
    // break to it otherwise: either way the library reads this cell differently.
    row.asLibraryReads = false;
    row.text += kLineFeed;
    if (peek() == kLineFeed) advance();
  }
  const int next = peek();
  if (next >= 0 && next != static_cast<unsigned char>(separator_) && !endsLine(next)) {
    error_ = ReadError{row.number, column,
                       "text follows the closing quote of a quoted cell; quote the whole cell, "
                       "doubling the quotes inside it"};
    return false;
  }
  return true;
}

bool DialectReader::plainCell(SourceRow& row) {
  while (peek() >= 0) {
    const std::size_t start = at_;
    at_ = static_cast<std::size_t>(format::findAnyOf(piece_.data() + at_,
                                                     piece_.data() + piece_.size(), separator_,
                                                     kCarriageReturn, kLineFeed) -
                                   piece_.data());
    row.text.append(piece_.substr(start, at_ - start));
    rowBytes_ += at_ - start;
    if (!withinLimit(row)) return false;
    if (at_ < piece_.size()) break;
  }
  return true;
}

SourceRow::Holds SourceRow::holds() const {
  Holds found;
  const char* p = text.data();
  const char* end = p + text.size();
#if defined(__SSE2__)
  __m128i commas = _mm_setzero_si128(), quotes = commas, nuls = commas, high = commas;
  const __m128i comma = _mm_set1_epi8(','), quote = _mm_set1_epi8(kQuote);
  const __m128i zero = _mm_setzero_si128();
  for (; end - p >= 16; p += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    commas = _mm_or_si128(commas, _mm_cmpeq_epi8(block, comma));
    quotes = _mm_or_si128(quotes, _mm_cmpeq_epi8(block, quote));
    nuls = _mm_or_si128(nuls, _mm_cmpeq_epi8(block, zero));
    high = _mm_or_si128(high, block);
  }
  found.comma = _mm_movemask_epi8(commas) != 0;
  found.quote = _mm_movemask_epi8(quotes) != 0;
  found.nul = _mm_movemask_epi8(nuls) != 0;
  found.nonAscii = _mm_movemask_epi8(high) != 0;
#endif
  std::uint8_t highBits = 0;
  for (; p < end; ++p) {
    const char c = *p;
    found.comma |= c == ',';
    found.quote |= c == kQuote;
    found.nul |= c == '\0';
    highBits |= static_cast<std::uint8_t>(c);
  }
  found.nonAscii |= (highBits & 0x80) != 0;
  return found;
}

// Most rows hold no quote and stand whole in the piece with their line end: their cells come
// from one search for the line's end and one for each separator, the row's text copied once.
// Any other row is read cell by cell.
bool DialectReader::wholeUnquotedRow(SourceRow& row) {
  const char* begin = piece_.data() + at_;
  const char* end = piece_.data() + piece_.size();
  const char* stop = format::findAnyOf(begin, end, kCarriageReturn, kLineFeed, kQuote);
  // A carriage return at the piece's end may have its line feed in the next piece.
  if (stop == end || *stop == kQuote || (*stop == kCarriageReturn && stop + 1 == end)) return false;
  const auto length = static_cast<std::size_t>(stop - begin);
  if (length > longestRow_) return false;
  row.text.assign(begin, length);
  const char* text = row.text.data();
  const char* textEnd = text + length;
  row.used = 0;
  // Each separator ends a cell and starts the next: they are found 16 bytes at a time where the
  // target has SSE2, the rest one at a time.
  std::uint32_t start = 0;
  auto endCell = [&](std::uint32_t end) {
    row.starts.push_back(start);
    row.ends.push_back(end);
    if (end != start) row.used = row.ends.size();
    start = end + 1;
  };
  const char* p = text;
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(separator_);
  for (; textEnd - p >= 16; p += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    auto hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, wanted)));
    for (; hits != 0; hits &= hits - 1) {
      endCell(static_cast<std::uint32_t>(p - text + std::countr_zero(hits)));
    }
  }
#endif
  for (; p < textEnd; ++p) {
    if (*p == separator_) endCell(static_cast<std::uint32_t>(p - text));
  }
  endCell(static_cast<std::uint32_t>(length));
  row.blank = row.used == 0;
  row.asLibraryReads = true;
  row.raw = true;
  const bool crlf = *stop == kCarriageReturn && stop[1] == kLineFeed;
  row.lineEnd = crlf ? 2 : 1;
  row.endsWithLineFeed = *stop == kLineFeed || crlf;
  if (!crlf) row.asLibraryReads = false;
  rowBytes_ = length + row.lineEnd;
  at_ += rowBytes_;
  row.length = rowBytes_;
  return true;
}

bool DialectReader::next(SourceRow& row) {
  if (error_ || peek() < 0) return false;
  row.text.clear();
  row.starts.clear();
  row.ends.clear();
  row.number = ++rows_;
  if (wholeUnquotedRow(row)) return true;
  row.raw = false;
  row.blank = true;
  row.used = 0;
  row.asLibraryReads = true;
  row.lineEnd = 0;
  row.endsWithLineFeed = false;
  rowBytes_ = 0;
  bool previousQuoted = false;
  for (;;) {
    const std::size_t cellStart = row.text.size();
    const bool quoted = quotes_ && peek() == kQuote;
    // The library takes a quoted cell followed by a separator at the line's end as the last
    // cell, so the empty one after it would be no cell to it.
    const bool lastAfterQuoted = previousQuoted && !quoted;
    previousQuoted = quoted;
    if (!(quoted ? quotedCell(row) : plainCell(row))) return false;
    const bool empty = row.text.size() == cellStart;
    if (quoted || !empty) {
      row.blank = false;
      row.used = row.size() + 1;
    }
    const int c = peek();
    if (lastAfterQuoted && empty && (c < 0 || endsLine(c))) row.asLibraryReads = false;
    row.starts.push_back(static_cast<std::uint32_t>(cellStart));
    row.ends.push_back(static_cast<std::uint32_t>(row.text.size()));
    if (c < 0) break;
    advance();
    if (c == static_cast<unsigned char>(separator_)) continue;
    row.lineEnd = 1;
    row.endsWithLineFeed = c == kLineFeed;
    // The row's end: only CR LF is one to the library.
    if (c == kCarriageReturn && peek() == kLineFeed) {
      advance();
      row.lineEnd = 2;
      row.endsWithLineFeed = true;
    } else {
      row.asLibraryReads = false;
    }
    break;
  }
  row.length = rowBytes_;
  return true;
}

}  // namespace quillet::text
