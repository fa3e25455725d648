#ifndef QUILLET_CLI_DIALECT_READER_H
#define QUILLET_CLI_DIALECT_READER_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::cli {

// The separators a source may use, in the order that breaks a tie when detecting one.
inline constexpr char kSeparators[] = {',', ';', '\t', '|'};

// The separator of text, from its first rows: outside quotes, the candidate that gives the most
// rows with the same number of cells, more than one; a comma when none gives any such row.
char detectSeparator(std::string_view text);

// One row of comma-separated text as a user's program wrote it.
struct SourceRow {
  std::vector<std::string> cells;
  std::size_t number = 0;  // counted from 1, a row with quoted line breaks counting once
  bool blank = false;      // nothing but separators: no text and no quoted cell
  std::size_t used = 0;    // the number of the last cell with text or quotes, 0 when none
  // The row's text reads the same to the library as here: it ends with a carriage return and
  // line feed (or the text's end), and no quoted cell holds a carriage return.
  bool asLibraryReads = true;
  std::size_t length = 0;  // the row's bytes in the text, its line end included
};

// Why a row cannot be read: where the cell begins, and what is wrong with it.
struct ReadError {
  std::size_t row = 0;
  std::size_t column = 0;
  std::string what;
};

// Reads rows of delimited text. Rows end with CR LF, LF or CR outside quotes. A cell that
// starts with a double quote is quoted: doubled quotes stand for one, and a line break inside
// it (CR LF, LF or CR) is kept as one line feed; after its closing quote only the separator or
// the row's end may follow. A quote inside a plain cell is an ordinary character. An empty text
// has no rows; a line end at the very end of the text starts no further row.
class DialectReader {
 public:
  DialectReader(std::string_view text, char separator) : text_(text), separator_(separator) {}

  // Reads the next row into row; false at the end of the text, or when the row cannot be read
  // (error() then says why, and every later call gives false too).
  bool next(SourceRow& row);
  const std::optional<ReadError>& error() const { return error_; }

 private:
  bool quotedCell(SourceRow& row, std::string& cell);
  void plainCell(std::string& cell);

  std::string_view text_;
  char separator_;
  std::size_t at_ = 0;
  std::size_t rows_ = 0;
  std::optional<ReadError> error_;
};

}  // namespace quillet::cli

#endif
