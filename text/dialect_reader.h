#ifndef QUILLET_TEXT_DIALECT_READER_H
#define QUILLET_TEXT_DIALECT_READER_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/text_source.h"

namespace quillet::text {

// The separators a source may use, in the order that breaks a tie when detecting one.
inline constexpr char kSeparators[] = {',', ';', '\t', '|'};

// The separator of text, from its first rows: outside quotes, the candidate that gives the most
// rows with the same number of cells, more than one; a comma when none gives any such row.
// Without quotes, a double quote is counted as any other character.
char detectSeparator(std::string_view text, bool quotes = true);
char detectSeparator(TextSource& text, bool quotes = true);

// The most text a row may take before its line end. The library's longest line is 20,549
// bytes; a row a hundred times as long still fits a few MiB, and a row that reaches this is
// most likely a quote never closed, which would otherwise hold the rest of the source.
inline constexpr std::size_t kLongestRow = std::size_t{1} << 20;

// One row of comma-separated text as a user's program wrote it. Its cells are held one after
// another in one string, so that a row of many short cells costs little more than its text.
struct SourceRow {
  std::string text;                   // the cells' text, in order
  std::vector<std::uint32_t> starts;  // where each cell starts in text
  std::vector<std::uint32_t> ends;    // and where it ends
  std::size_t number = 0;             // counted from 1, a row with quoted line breaks counting once
  bool blank = false;                 // nothing but separators: no text and no quoted cell
  std::size_t used = 0;  // the number of the last cell with text or quotes, 0 when none
  // The row's text reads the same to the library as here: it ends with a carriage return and
  // line feed (or the text's end), and no quoted cell holds a carriage return.
  bool asLibraryReads = true;
  std::size_t length = 0;  // the row's bytes in the text, its line end included
  // The row holds no quote, and text is its bytes as they stand, separators included.
  bool raw = false;
  std::size_t lineEnd = 0;        // the bytes of its line end: 0 at the text's end, else 1 or 2
  bool endsWithLineFeed = false;  // its line end is or ends with a line feed
  // Its cells (starts, ends) were found; nextLine counts a row's cells without finding them.
  bool cellsFound = true;
  std::size_t cellCount = 0;  // the cells nextLine counted, when they were not found

  // What the cells' text holds anywhere, found by one scan of it, so that a row without such
  // bytes skips the search in each cell.
  struct Holds {
    bool comma = false, quote = false, nul = false, nonAscii = false;
  };
  Holds holds() const;
  std::optional<Holds> found;  // what holds() gives, when the reader found it as it read the row

  std::size_t size() const { return cellsFound ? ends.size() : cellCount; }
  // Finds the cells of a row whose text is its bytes as they stand (raw), split at separator.
  void findCells(char separator);
  std::string_view cell(std::size_t i) const {
    return std::string_view(text).substr(starts[i], ends[i] - starts[i]);
  }
};

// A row without quotes that a walk of the reader's piece found whole: its text as the piece
// holds it (valid until the reader reads on), its cells counted.
struct PlainRow {
  std::string_view text;  // its bytes before its line end, separators included
  std::size_t number = 0;
  std::size_t cells = 0;  // separators and one
  std::size_t used = 0;   // the cells up to the last with text, 0 for a blank row
  std::size_t lineEnd = 0;
  bool endsWithLineFeed = false;
  bool asLibraryReads = false;  // it ends with a carriage return and line feed
};

// A row without quotes taken whole from the reader's piece for its text alone: its bytes
// before its line end (valid until the reader reads on), and whether it is blank.
struct PlainText {
  std::string_view text;
  bool blank = false;  // nothing but separators
};

// Hears the rows a walk of plain rows takes.
class PlainRowSink {
 public:
  virtual void row(const PlainRow& row) = 0;

 protected:
  ~PlainRowSink() = default;
};

// Why a row cannot be read: where the cell begins (column 0 for the row as a whole), and what
// is wrong with it.
struct ReadError {
  std::size_t row = 0;
  std::size_t column = 0;
  std::string what;
};

// Reads rows of delimited text, from the start of the text, pulling its pieces as it goes; no
// more than a row and a piece is held. Rows end with CR LF, LF or CR outside quotes. A cell
// that starts with a double quote is quoted: doubled quotes stand for one, and a line break
// inside it (CR LF, LF or CR) is kept as one line feed; after its closing quote only the
// separator or the row's end may follow. A quote inside a plain cell is an ordinary character.
// An empty text has no rows; a line end at the very end of the text starts no further row. A
// row of more than longestRow bytes before its line end cannot be read.
class DialectReader {
 public:
  // Without quotes no cell is quoted: a double quote is text wherever it stands.
  DialectReader(TextSource& text, char separator, std::size_t longestRow = kLongestRow,
                bool quotes = true);
  DialectReader(const DialectReader&) = delete;
  DialectReader& operator=(const DialectReader&) = delete;

  // Reads the next row into row; false at the end of the text, or when the row cannot be read
  // (error() then says why, and every later call gives false too).
  bool next(SourceRow& row);
  // The same, for a reader that needs no more of a row without quotes than its text, how many
  // cells it has and what they hold: such a row standing whole in the piece comes with its
  // cells counted (size, used, blank, found) but not found (cellsFound false; findCells finds
  // them). Any other row is read as next reads it.
  bool nextLine(SourceRow& row);
  // The same, for a reader that needs no more of such a row than its text and whether it is
  // blank: its cells are not counted either (size, used and found are not set).
  bool nextText(SourceRow& row);
  // Takes the rows that stand whole in the piece from the reader's place on, 64 bytes at a time
  // across their line ends, while each holds no quote, NUL or byte above 0x7F, at most
  // mostCells cells and at most longest bytes before its line end: each goes to sink, in order,
  // and counts as read. It stops before the first row that is not so (next or nextLine reads
  // it), and where the piece's blocks end.
  void takePlainRows(std::size_t mostCells, std::size_t longest, PlainRowSink& sink);
  // The next row, for a reader that needs no more of it than its text, when takePlainRows would
  // take it (without a limit of cells): it stands whole in the piece's blocks from the reader's
  // place, holds no quote, NUL or byte above 0x7F and at most longest bytes before its line end.
  // It counts as read. Nothing otherwise, and nothing is read: nextText reads that row. Its
  // cells are not walked: the row is looked at 64 bytes at a time for its end alone.
  std::optional<PlainText> takePlainText(std::size_t longest);
  // The same for a text whose rows are known to hold no quote and to end with a line feed
  // alone (as a pass before found them): the row up to the next line feed, when the piece holds
  // it within longest bytes. Nothing else of the row is looked at.
  std::optional<PlainText> takeLineFeedRow(std::size_t longest);
  const std::optional<ReadError>& error() const { return error_; }

 private:
  // The next byte (0 to 255), or -1 at the end of the text.
  int peek() {
    if (at_ == piece_.size() && !refill()) return -1;
    return static_cast<unsigned char>(piece_[at_]);
  }
  void advance() {
    ++at_;
    ++rowBytes_;
  }
  bool refill();
  bool wholeUnquotedRow(SourceRow& row);
  bool wholeUnquotedLine(SourceRow& row);
  bool wholeUnquotedText(SourceRow& row);
  // Where a walk for the row that starts at the reader's place stops looking: the piece's end,
  // or one byte past the longest row.
  const char* scanEnd() const;
  // The row that starts at the reader's place, ended at stop (what a walk up to scanEnd found),
  // stands whole in the piece with its line end and within the longest row.
  bool standsWhole(const char* stop, const char* scanEnd) const;
  // Takes such a row's text and line end, and moves past them.
  void takeWholeRow(SourceRow& row, const char* stop);
  bool quotedCell(SourceRow& row);
  bool plainCell(SourceRow& row);
  bool withinLimit(const SourceRow& row);
  void keepSeparators(SourceRow& row) const;

  TextSource& text_;
  char separator_;
  std::size_t longestRow_;
  bool quotes_;
  std::string_view piece_;
  std::size_t at_ = 0;
  bool ended_ = false;
  std::size_t rows_ = 0;
  std::size_t rowBytes_ = 0;  // of the row being read
  std::optional<ReadError> error_;
};

}  // namespace quillet::text

#endif
