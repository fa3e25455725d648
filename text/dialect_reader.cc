#include "text/dialect_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <map>

#include "scan64/byte_masks.h"
#include "scan64/byte_search.h"
#include "text/number_text.h"
#include "text/row_masks.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillet::text {
namespace {

// The most blocks a walk of plain rows finds the masks of at once.
constexpr std::size_t kMaskRun = 32;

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
    at_ = static_cast<std::size_t>(scan64::findAnyOf(piece_.data() + at_,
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
    at_ = static_cast<std::size_t>(scan64::findAnyOf(piece_.data() + at_,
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
  if (this->found) return *this->found;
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

namespace {

// The cells of a row found whole, written straight into its starts and ends, which keep the
// size of the last row read so that rows of one width write in place; they are made larger
// when a row needs more.
class CellWriter {
 public:
  explicit CellWriter(SourceRow& row) : row_(row) {}
  // The cell that ends at offset at of the row's text.
  void end(std::uint32_t at) {
    if (cells_ == row_.starts.size()) {
      const std::size_t size = std::max<std::size_t>(16, 2 * cells_);
      row_.starts.resize(size);
      row_.ends.resize(size);
    }
    row_.starts[cells_] = start_;
    row_.ends[cells_] = at;
    ++cells_;
    if (at != start_) used_ = cells_;
    start_ = at + 1;
  }
  void finish() {
    row_.starts.resize(cells_);
    row_.ends.resize(cells_);
    row_.used = used_;
  }

 private:
  SourceRow& row_;
  std::size_t cells_ = 0, used_ = 0;
  std::uint32_t start_ = 0;
};

// Walks [begin, scanEnd) to the row's end, its first carriage return, line feed or quote,
// giving cells each separator before it and noting in found what the bytes before it hold; 16
// bytes at a time where the target has SSE2. Gives scanEnd when there is no such byte.
const char* walkRow(const char* begin, const char* scanEnd, char separatorByte, CellWriter& cells,
                    SourceRow::Holds& found) {
  const char* p = begin;
#if defined(__SSE2__)
  const __m128i separator = _mm_set1_epi8(separatorByte), comma = _mm_set1_epi8(',');
  const __m128i cr = _mm_set1_epi8(kCarriageReturn), lf = _mm_set1_epi8(kLineFeed);
  const __m128i quote = _mm_set1_epi8(kQuote), zero = _mm_setzero_si128();
  unsigned commas = 0, nuls = 0, high = 0;
  const char* stop = nullptr;
  for (; scanEnd - p >= 16; p += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const auto stops = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf)),
                     _mm_cmpeq_epi8(block, quote))));
    // Only the bytes before the line's end are the row's.
    const unsigned mine = stops == 0 ? 0xFFFFu : (1u << std::countr_zero(stops)) - 1;
    commas |= static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, comma))) & mine;
    nuls |= static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, zero))) & mine;
    high |= static_cast<unsigned>(_mm_movemask_epi8(block)) & mine;
    auto hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, separator))) & mine;
    for (; hits != 0; hits &= hits - 1) {
      cells.end(static_cast<std::uint32_t>(p - begin + std::countr_zero(hits)));
    }
    if (stops != 0) {
      stop = p + std::countr_zero(stops);
      break;
    }
  }
  found.comma = commas != 0;
  found.nul = nuls != 0;
  found.nonAscii = high != 0;
  if (stop != nullptr) return stop;
#endif
  std::uint8_t highBits = 0;
  for (; p < scanEnd; ++p) {
    const char c = *p;
    if (c == kCarriageReturn || c == kLineFeed || c == kQuote) break;
    if (c == separatorByte) cells.end(static_cast<std::uint32_t>(p - begin));
    found.comma |= c == ',';
    found.nul |= c == '\0';
    highBits |= static_cast<std::uint8_t>(c);
  }
  found.nonAscii |= (highBits & 0x80) != 0;
  return p;
}

}  // namespace

const char* DialectReader::scanEnd() const {
  const char* const begin = piece_.data() + at_;
  const char* const end = piece_.data() + piece_.size();
  // A row longer than the limit is left to the reading cell by cell, which refuses it.
  return static_cast<std::size_t>(end - begin) > longestRow_ ? begin + longestRow_ + 1 : end;
}

bool DialectReader::standsWhole(const char* stop, const char* scanEnd) const {
  const char* const begin = piece_.data() + at_;
  const char* const end = piece_.data() + piece_.size();
  // A carriage return at the piece's end may have its line feed in the next piece.
  return stop != scanEnd && *stop != kQuote && !(*stop == kCarriageReturn && stop + 1 == end) &&
         static_cast<std::size_t>(stop - begin) <= longestRow_;
}

void DialectReader::takeWholeRow(SourceRow& row, const char* stop) {
  const char* const begin = piece_.data() + at_;
  const auto length = static_cast<std::size_t>(stop - begin);
  row.text.assign(begin, length);
  row.raw = true;
  const bool crlf = *stop == kCarriageReturn && stop[1] == kLineFeed;
  row.lineEnd = crlf ? 2 : 1;
  row.endsWithLineFeed = *stop == kLineFeed || crlf;
  row.asLibraryReads = crlf;
  rowBytes_ = length + row.lineEnd;
  at_ += rowBytes_;
  row.length = rowBytes_;
}

// Most rows hold no quote and stand whole in the piece with their line end: one walk over
// their bytes finds the line's end and every separator before it, and notes what the cells
// hold; the row's text is copied once. Any other row is read cell by cell.
bool DialectReader::wholeUnquotedRow(SourceRow& row) {
  const char* const begin = piece_.data() + at_;
  const char* const last = scanEnd();
  CellWriter cells(row);
  SourceRow::Holds found;
  const char* const stop = walkRow(begin, last, separator_, cells, found);
  if (!standsWhole(stop, last)) return false;
  cells.end(static_cast<std::uint32_t>(stop - begin));
  cells.finish();
  row.found = found;
  row.blank = row.used == 0;
  takeWholeRow(row, stop);
  return true;
}

// One walk over the row's bytes, 16 at a time where the target has SSE2, for its line end, its
// separators, and whether it holds a NUL or a byte above 0x7F; those are told apart, and commas
// found under another separator, only in a row that holds any. The cells it uses end at its last
// byte that is no separator: the separators after it end empty cells.
bool DialectReader::wholeUnquotedLine(SourceRow& row) {
  const char* const begin = piece_.data() + at_;
  const char* const last = scanEnd();
  const char* stop = last;
  std::size_t separators = 0;
  bool odd = false;  // a NUL or a byte above 0x7F
  const char* p = begin;
#if defined(__SSE2__)
  const __m128i separator = _mm_set1_epi8(separator_), one = _mm_set1_epi8(1);
  const __m128i cr = _mm_set1_epi8(kCarriageReturn), lf = _mm_set1_epi8(kLineFeed);
  const __m128i quote = _mm_set1_epi8(kQuote), zero = _mm_setzero_si128();
  // Separators of whole blocks are counted in byte lanes.
  scan64::LaneCounts counts;
  __m128i odds = zero;
  for (; last - p >= 16; p += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const auto stops = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf)),
                     _mm_cmpeq_epi8(block, quote))));
    const __m128i atSeparators = _mm_cmpeq_epi8(block, separator);
    // Signed, a NUL and the bytes above 0x7F are the bytes below 1.
    const __m128i oddBytes = _mm_cmplt_epi8(block, one);
    if (stops == 0) {
      counts.add(atSeparators);
      odds = _mm_or_si128(odds, oddBytes);
      continue;
    }
    // Only the bytes before the line's end are the row's.
    const unsigned mine = (1u << std::countr_zero(stops)) - 1;
    separators += scan64::countBits(static_cast<unsigned>(_mm_movemask_epi8(atSeparators)) & mine);
    odd = (static_cast<unsigned>(_mm_movemask_epi8(oddBytes)) & mine) != 0;
    stop = p + std::countr_zero(stops);
    break;
  }
  separators += counts.total();
  odd = odd || _mm_movemask_epi8(odds) != 0;
#endif
  if (stop == last) {
    for (; p < last; ++p) {
      const char c = *p;
      if (c == kCarriageReturn || c == kLineFeed || c == kQuote) {
        stop = p;
        break;
      }
      separators += c == separator_ ? 1 : 0;
      odd = odd || c == '\0' || static_cast<unsigned char>(c) > 0x7F;
    }
  }
  if (!standsWhole(stop, last)) return false;
  const char* text = stop;  // one past the last byte that is no separator
  while (text > begin && text[-1] == separator_) --text;
  const std::size_t used =
      text == begin ? 0 : separators - static_cast<std::size_t>(stop - text) + 1;
  const std::string_view bytes(begin, static_cast<std::size_t>(stop - begin));
  SourceRow::Holds found;
  found.comma = separator_ == ',' ? separators > 0 : bytes.find(',') != std::string_view::npos;
  if (odd) {
    found.nul = bytes.find('\0') != std::string_view::npos;
    found.nonAscii = !std::all_of(bytes.begin(), bytes.end(),
                                  [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  }
  row.starts.clear();
  row.ends.clear();
  row.cellCount = separators + 1;
  row.used = used;
  row.cellsFound = false;
  row.found = found;
  row.blank = used == 0;
  takeWholeRow(row, stop);
  return true;
}

void SourceRow::findCells(char separator) {
  starts.clear();
  ends.clear();
  used = 0;
  std::uint32_t start = 0;
  for (std::size_t i = 0;; ++i) {
    if (i < text.size() && text[i] != separator) continue;
    const auto end = static_cast<std::uint32_t>(i);
    starts.push_back(start);
    ends.push_back(end);
    if (end != start) used = ends.size();
    if (i == text.size()) break;
    start = end + 1;
  }
  cellsFound = true;
}

// The row's line end alone, and whether all its bytes are separators, most often told by its
// first byte.
bool DialectReader::wholeUnquotedText(SourceRow& row) {
  const char* const begin = piece_.data() + at_;
  const char* const last = scanEnd();
  const char* const stop = scan64::findAnyOf(begin, last, kCarriageReturn, kLineFeed, kQuote);
  if (!standsWhole(stop, last)) return false;
  row.starts.clear();
  row.ends.clear();
  row.cellCount = 0;
  row.used = 0;
  row.cellsFound = false;
  row.found.reset();
  row.blank = std::all_of(begin, stop, [this](char c) { return c == separator_; });
  takeWholeRow(row, stop);
  return true;
}

namespace {

// A walk of plain rows through the reader's piece: where it stands, and what it takes.
struct PlainWalk {
  std::string_view piece;
  std::size_t& at;    // the reader's place
  std::size_t& rows;  // the rows the reader has read
  char separator;
  std::size_t mostCells, longest;
};

// The set bits of a mask: by the processor's own count where the walk is built for it.
template <bool kPopcount>
[[gnu::always_inline]] inline unsigned bitsSet(std::uint64_t mask) {
  if constexpr (kPopcount) {
    return static_cast<unsigned>(__builtin_popcountll(mask));
  } else {
    return scan64::countBits(mask);
  }
}

template <bool kPopcount>
[[gnu::always_inline]] inline void walkPlainRows(const PlainWalk& w, PlainRowSink& sink) {
  constexpr std::size_t kBlock = scan64::ByteBlock::kSize;
  const char* const p = w.piece.data();
  const std::size_t size = w.piece.size();
  const char separator = w.separator;
  std::size_t rowStart = w.at;
  std::size_t separators = 0;  // of the row being walked, in the blocks before this one
  // The blocks' masks are found a few at a time, more as the walk goes on, so that a walk that
  // stops at once finds few.
  RowMasks masks[kMaskRun];
  std::size_t found = 0, next = 0, run = 4;
  for (std::size_t at = rowStart; at + kBlock <= size; at += kBlock) {
    if (next == found) {
      found = std::min(run, (size - at) / kBlock);
      findRowMasks(p + at, found, separator, masks);
      next = 0;
      run = std::min(2 * run, kMaskRun);
    }
    const RowMasks& block = masks[next++];
    // Most blocks end no row and hold no quote: the row runs on through all of them (a row
    // that ends in a block starts the next one's row there or in the block after).
    if (block.stops == 0) {
      if (block.odd != 0) return;
      separators += block.separatorCount;
      if (at + kBlock - rowStart > w.longest) return;
      continue;
    }
    std::uint64_t stops = block.stops;
    // The row's part of the block starts at from: past the block's start when the row began in
    // it, after the line end of the row before.
    auto from = static_cast<unsigned>(rowStart > at ? rowStart - at : 0);
    // Each row that ends in the block, from the first stop at or after from.
    while (from < kBlock && (stops = scan64::bitsFrom(stops, from)) != 0) {
      const auto k = static_cast<unsigned>(std::countr_zero(stops));
      const std::size_t end = at + k;
      const char c = p[end];
      const std::uint64_t mine = scan64::bitsBelow(~0ULL << from, k);
      if (c == kQuote || (block.odd & mine) != 0) return;
      // A carriage return at the piece's end may have its line feed in the next piece.
      if (c == kCarriageReturn && end + 1 == size) return;
      separators += bitsSet<kPopcount>(block.separators & mine);
      const std::size_t length = end - rowStart;
      if (length > w.longest || separators + 1 > w.mostCells) return;
      const bool crlf = c == kCarriageReturn && p[end + 1] == kLineFeed;
      // The cells it uses end at its last byte that is no separator.
      std::size_t text = end;
      while (text > rowStart && p[text - 1] == separator) --text;
      PlainRow row;
      row.text = std::string_view(p + rowStart, length);
      row.number = ++w.rows;
      row.cells = separators + 1;
      row.used = text == rowStart ? 0 : row.cells - (end - text);
      row.lineEnd = crlf ? 2 : 1;
      row.endsWithLineFeed = c == kLineFeed || crlf;
      row.asLibraryReads = crlf;
      rowStart = end + row.lineEnd;
      w.at = rowStart;
      separators = 0;
      sink.row(row);
      from = static_cast<unsigned>(rowStart - at);
    }
    if (from >= kBlock) continue;
    const std::uint64_t rest = ~0ULL << from;
    if ((block.odd & rest) != 0) return;
    separators += bitsSet<kPopcount>(block.separators & rest);
    if (at + kBlock - rowStart > w.longest) return;
  }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("popcnt"))) void walkPlainRowsCounting(const PlainWalk& w,
                                                             PlainRowSink& sink) {
  walkPlainRows<true>(w, sink);
}

bool countsBits() {
  static const bool counts = __builtin_cpu_supports("popcnt");
  return counts;
}
#endif

}  // namespace

void DialectReader::takePlainRows(std::size_t mostCells, std::size_t longest, PlainRowSink& sink) {
  if (error_ || (at_ == piece_.size() && !refill())) return;
  const PlainWalk walk{piece_, at_, rows_, separator_, mostCells, std::min(longest, longestRow_)};
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  if (countsBits()) return walkPlainRowsCounting(walk, sink);
#endif
  walkPlainRows<false>(walk, sink);
}

std::optional<PlainText> DialectReader::takePlainText(std::size_t longest) {
  constexpr std::size_t kBlock = scan64::ByteBlock::kSize;
  if (error_ || (at_ == piece_.size() && !refill())) return std::nullopt;
  longest = std::min(longest, longestRow_);
  const char* const p = piece_.data();
  const std::size_t size = piece_.size();
  const std::size_t start = at_;
  // Each block starts within the row, so that its first stop ends the row.
  for (std::size_t at = start; at + kBlock <= size; at += kBlock) {
    const scan64::ByteBlock block(p + at);
    const std::uint64_t stops = block.equalAny(kCarriageReturn, kLineFeed, kQuote);
    const bool odd = block.holdsNulOrHigh();
    if (stops == 0) {
      if (odd || at + kBlock - start > longest) return std::nullopt;
      continue;
    }
    const auto k = static_cast<unsigned>(std::countr_zero(stops));
    const std::size_t end = at + k;
    const char c = p[end];
    if (c == kQuote) return std::nullopt;
    if (odd && ((block.equal('\0') | block.high()) & scan64::bitsBelow(~0ULL, k)) != 0) {
      return std::nullopt;
    }
    // A carriage return at the piece's end may have its line feed in the next piece.
    if (c == kCarriageReturn && end + 1 == size) return std::nullopt;
    const std::size_t length = end - start;
    if (length > longest) return std::nullopt;
    const bool crlf = c == kCarriageReturn && p[end + 1] == kLineFeed;
    std::size_t i = start;
    while (i < end && p[i] == separator_) ++i;
    ++rows_;
    at_ = end + (crlf ? 2 : 1);
    return PlainText{std::string_view(p + start, length), i == end};
  }
  return std::nullopt;
}

std::optional<PlainText> DialectReader::takeLineFeedRow(std::size_t longest) {
  if (error_ || (at_ == piece_.size() && !refill())) return std::nullopt;
  longest = std::min(longest, longestRow_);
  const char* const start = piece_.data() + at_;
  const std::size_t left = piece_.size() - at_;
  const auto* feed =
      static_cast<const char*>(std::memchr(start, kLineFeed, std::min(left, longest + 1)));
  if (feed == nullptr) return std::nullopt;
  const auto length = static_cast<std::size_t>(feed - start);
  const char* p = start;
  while (p < feed && *p == separator_) ++p;
  ++rows_;
  at_ += length + 1;
  return PlainText{std::string_view(start, length), p == feed};
}

bool DialectReader::nextText(SourceRow& row) {
  if (error_ || peek() < 0) return false;
  if (wholeUnquotedText(row)) {
    row.number = ++rows_;
    return true;
  }
  return next(row);
}

bool DialectReader::nextLine(SourceRow& row) {
  if (error_ || peek() < 0) return false;
  if (wholeUnquotedLine(row)) {
    row.number = ++rows_;
    return true;
  }
  return next(row);
}

bool DialectReader::next(SourceRow& row) {
  if (error_ || peek() < 0) return false;
  row.number = ++rows_;
  row.found.reset();
  row.cellsFound = true;
  if (wholeUnquotedRow(row)) return true;
  row.text.clear();
  row.starts.clear();
  row.ends.clear();
  row.raw = false;
  row.blank = true;
  row.used = 0;
  row.asLibraryReads = true;
  row.lineEnd = 0;
  row.endsWithLineFeed = false;
  rowBytes_ = 0;
  bool previousQuoted = false;
  bool anyQuoted = false;
  for (;;) {
    const std::size_t cellStart = row.text.size();
    const bool quoted = quotes_ && peek() == kQuote;
    // The library takes a quoted cell followed by a separator at the line's end as the last
    // cell, so the empty one after it would be no cell to it.
    const bool lastAfterQuoted = previousQuoted && !quoted;
    previousQuoted = quoted;
    anyQuoted = anyQuoted || quoted;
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
  if (!anyQuoted) keepSeparators(row);
  return true;
}

// A row of plain cells read piece by piece (it crossed a piece's end) is given its separators
// back, so that it reads as a row found whole: its text is its bytes as they stand.
void DialectReader::keepSeparators(SourceRow& row) const {
  std::string text;
  text.reserve(row.text.size() + row.size());
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (i > 0) text += separator_;
    const std::uint32_t start = static_cast<std::uint32_t>(text.size());
    text += row.cell(i);
    row.starts[i] = start;
    row.ends[i] = static_cast<std::uint32_t>(text.size());
  }
  row.text = std::move(text);
  row.raw = true;
}

}  // namespace quillet::text
