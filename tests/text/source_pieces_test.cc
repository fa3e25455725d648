// `quillet convert` reads its source in pieces: every character, line end and quote that the
// end of a read cuts in two must come out as from the source held whole, and a row may not grow
// without bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/character_set.h"
#include "platform/file.h"
#include "tests/support/scratch_dir.h"
#include "tests/text/form_text.h"
#include "text/byte_source.h"
#include "text/decoded_text.h"
#include "text/dialect_reader.h"
#include "text/library_form.h"
#include "text/source_text.h"

namespace {

namespace text = quillet::text;
namespace platform = quillet::platform;

// Bytes whose first read ends at cut, as a file read may, and whose later reads give the rest.
class CutBytes : public text::ByteSource {
 public:
  CutBytes(std::string_view bytes, std::size_t cut) : bytes_(bytes), cut_(cut) {}
  bool seek(std::int64_t position) override {
    at_ = std::min(bytes_.size(), static_cast<std::size_t>(position));
    return true;
  }
  std::int64_t read(std::span<char> into) override {
    std::size_t count = std::min(into.size(), bytes_.size() - at_);
    if (at_ < cut_) count = std::min(count, cut_ - at_);
    std::memcpy(into.data(), bytes_.data() + at_, count);
    at_ += count;
    return static_cast<std::int64_t>(count);
  }

 private:
  std::string_view bytes_;
  std::size_t cut_;
  std::size_t at_ = 0;
};

struct Outcome {
  std::string refusal;  // the first one, empty when none
  std::string form;     // the text the library is given; the source itself when direct
  bool direct = false;
  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  return out << "{refusal \"" << o.refusal << "\", direct " << o.direct << ", form \"" << o.form
             << "\"}";
}

// The steps of `quillet convert` before the library, on bytes read in pieces of pieceSize.
Outcome convert(text::ByteSource& bytes, std::string_view source, std::size_t pieceSize,
                const char* encoding, const char* deviceName) {
  Outcome outcome;
  const platform::CharacterSet* device = platform::findCharacterSet(deviceName);
  const platform::CharacterSet* given = encoding ? platform::findCharacterSet(encoding) : nullptr;
  auto examined = text::examineSource(bytes, given, *device, pieceSize);
  if (auto* problem = std::get_if<std::string>(&examined)) {
    outcome.refusal = *problem;
    return outcome;
  }
  const text::SourceCoding& coding = std::get<text::SourceCoding>(examined);
  text::DecodedText text(bytes, coding, pieceSize);
  text::SourceForm form;
  form.stream = &text;
  form.separator = text::detectSeparator(text);
  form.textSet = coding.textSet;
  form.device = device;
  form.unconverted = coding.unconverted;
  form.hadByteOrderMark = coding.markLength > 0;
  text::FormSettings settings;
  settings.labels = text::LabelSource::firstLine;
  const text::FormPlan plan = text::planForm(form, settings);
  EXPECT_FALSE(text.problem()) << *text.problem();
  if (!plan.refusals.empty()) {
    outcome.refusal = plan.refusals[0];
    return outcome;
  }
  outcome.direct = plan.direct;
  if (plan.direct) {
    outcome.form = source;
    return outcome;
  }
  outcome.form = quillet::test::formText(form, settings, plan);
  return outcome;
}

std::string utf16Le(std::string_view ascii) {
  std::string out;
  for (const char c : ascii) out += std::string{c, '\0'};
  return out;
}

struct Case {
  const char* name;
  std::string source;
  const char* encoding;  // --encoding, none when null
  const char* device;
  Outcome expected;
};

TEST(SourcePiecesTest, EveryCutOfTheSourceGivesWhatTheWholeGives) {
  // U+1F600 as a UTF-16 surrogate pair, and in UTF-8.
  const std::string pairLe("\x3D\xD8\x00\xDE", 4);
  const std::string pairUtf8 = "\xF0\x9F\x98\x80";
  std::string rows;
  for (int i = 0; i < 10; ++i) rows += "x,y\r\n";
  const Case cases[] = {
      {"UTF-8 sequences of two, three and four bytes, found as UTF-8",
       "Name,City\nAnn,K\xC3\xB6ln \xE2\x82\xAC\n",
       nullptr,
       "Windows-1252",
       {"", "Name,City\r\nAnn,K\xF6ln \x80\r\n", false}},
      {"a four-byte sequence kept for a UTF-8 device",
       "a,b\r\nx," + pairUtf8 + "\r\n",
       nullptr,
       "UTF-8",
       {"", "a,b\r\nx," + pairUtf8 + "\r\n", true}},
      {"one broken sequence at the very end makes the whole source Windows-1252",
       "a,b\r\n\xC3\xB6,1\r\n" + rows + "z,\xC3",
       nullptr,
       "Windows-1252",
       {"", "a,b\r\n\xC3\xB6,1\r\n" + rows + "z,\xC3", true}},
      {"UTF-8 said to be UTF-8, broken after a cut",
       "a,b\r\nx,\xE2\x82(\r\n",
       "UTF-8",
       "Windows-1252",
       {"it is not valid UTF-8; give its character set with --encoding", "", false}},
      {"UTF-16 LE with its mark, a surrogate pair and CR LF",
       "\xFF\xFE" + utf16Le("a,b\r\nx,") + pairLe + utf16Le("\r\n"),
       nullptr,
       "UTF-8",
       {"", "a,b\r\nx," + pairUtf8 + "\r\n", false}},
      {"UTF-16 BE with its mark",
       std::string("\xFE\xFF\0a\0,\0b\0\n\0x\0,\x20\xAC\0\n", 18),
       nullptr,
       "Windows-1252",
       {"", "a,b\r\nx,\x80\r\n", false}},
      {"a lone surrogate is found at its offset",
       "\xFF\xFE" + utf16Le("a,b\r\nx,") + std::string("\x3D\xD8", 2) + utf16Le("y\r\n"),
       nullptr,
       "UTF-8",
       {"the bytes at offset 16 (line 2) are no UTF-16LE text; give the source's character set "
        "with --encoding",
        "", false}},
      {"an odd last byte of UTF-16",
       "\xFF\xFE" + utf16Le("a,b\r\nx,y") + "z",
       nullptr,
       "UTF-8",
       {"the bytes at offset 18 (line 2) are no UTF-16LE text; give the source's character set "
        "with --encoding",
        "", false}},
      {"double-byte characters of Shift_JIS",
       "a,b\r\nx,\x82\xA0\x82\xA2\r\n",
       "Shift_JIS",
       "UTF-8",
       {"", "a,b\r\nx,\xE3\x81\x82\xE3\x81\x84\r\n", false}},
      {"Windows-1252 given, for another device",
       "a,b\r\nK\xF6ln,x\r\n",
       "Windows-1252",
       "Windows-1250",
       {"", "a,b\r\nK\xF6ln,x\r\n", false}},
      {"too little outside ASCII to tell: read in the device's set, as it is",
       "a,b\r\nK\xF6ln,x\r\n",
       nullptr,
       "Windows-1250",
       {"", "a,b\r\nK\xF6ln,x\r\n", true}},
      {"CR LF stays one line end: the source itself",
       "a,b\r\n1,2\r\n3,4\r\n",
       nullptr,
       "Windows-1252",
       {"", "a,b\r\n1,2\r\n3,4\r\n", true}},
      {"CR, LF and CR LF line ends",
       "a,b\r1,2\n3,4\r\n5,6\r",
       nullptr,
       "Windows-1252",
       {"", "a,b\r\n1,2\r\n3,4\r\n5,6\r\n", false}},
      {"CR LF and CR inside quotes",
       "a,b\r\n\"one\r\ntwo\",\"x\ry\"\r\n",
       nullptr,
       "Windows-1252",
       {"", "a,b\r\none\ntwo,x\ny\r\n", false}},
      {"doubled quotes and a quoted separator: the source itself",
       "a,b\r\n\"x,y\",\"say \"\"hi\"\"\"\r\n",
       nullptr,
       "Windows-1252",
       {"", "a,b\r\n\"x,y\",\"say \"\"hi\"\"\"\r\n", true}},
      {"a quoted cell closed right before the row's end",
       "a,b\r\n1,\"\"\"\"\r\n2,3\r\n",
       nullptr,
       "Windows-1252",
       {"", "a,b\r\n1,\"\"\"\"\r\n2,3\r\n", true}},
      {"semicolons found over the first rows, quotes hiding commas",
       "a;b\r\n\"1,2\";3\r\n\"4,5\";6\r\n",
       nullptr,
       "Windows-1252",
       {"", "a,b\r\n\"1,2\",3\r\n\"4,5\",6\r\n", false}},
      {"text after a closing quote",
       "a,b\r\n\"x\"y,2\r\n",
       nullptr,
       "Windows-1252",
       {"row 2, column 1: text follows the closing quote of a quoted cell; quote the whole "
        "cell, doubling the quotes inside it",
        "", false}},
      {"an unclosed quote",
       "a,b\r\n1,\"open\r\n2,3\r\n",
       nullptr,
       "Windows-1252",
       {"row 2, column 2: the quoted cell that starts here has no closing quote; close it, or "
        "give --quote none to read every double quote as text",
        "", false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    text::MemoryBytes whole(c.source);
    EXPECT_EQ(convert(whole, c.source, text::DecodedText::kPieceSize, c.encoding, c.device),
              c.expected);
    // One read of a byte at a time cuts the source everywhere at once.
    text::MemoryBytes bytes(c.source);
    EXPECT_EQ(convert(bytes, c.source, 1, c.encoding, c.device), c.expected) << "pieces of 1";
    for (std::size_t cut = 1; cut < c.source.size(); ++cut) {
      CutBytes cutBytes(c.source, cut);
      EXPECT_EQ(convert(cutBytes, c.source, text::DecodedText::kPieceSize, c.encoding, c.device),
                c.expected)
          << "cut after byte " << cut;
    }
  }
}

// A text that never ends: a quote, then the same piece for ever; it counts the pieces taken.
class EndlessText : public text::TextSource {
 public:
  void rewind() override { taken_ = 0; }
  std::string_view next() override {
    return ++taken_ == 1 ? std::string_view("a\r\n\"") : std::string_view(piece_);
  }
  std::size_t taken() const { return taken_; }

 private:
  std::string piece_ = std::string(1000, 'x');
  std::size_t taken_ = 0;
};

TEST(SourcePiecesTest, ARowLongerThanTheLimitIsRefusedByItsNumber) {
  struct RowCase {
    const char* name;
    std::string text;
    std::size_t rows;      // rows read before the reader stops
    std::size_t errorRow;  // 0 when every row is read
  };
  const std::size_t limit = 16;
  const RowCase cases[] = {
      {"a plain row of the limit", "a\r\n" + std::string(16, 'x') + "\r\nb\r\n", 3, 0},
      {"a plain row one past it", "a\r\n" + std::string(17, 'x') + "\r\nb\r\n", 1, 2},
      {"cells and separators count", "a\r\n" + std::string(8, ',') + std::string(9, 'x'), 1, 2},
      {"a quoted row with its quotes of the limit", "a\r\n\"" + std::string(14, 'x') + "\"\r\n", 2,
       0},
      {"a quoted line break counts",
       "a\r\n\"" + std::string(7, 'x') + "\r\n" + std::string(7, 'x') + "\"\r\n", 1, 2},
      {"an unclosed quote stops at the limit", "a\r\n\"" + std::string(100, 'x'), 1, 2},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    text::MemoryText text(c.text, 3);
    text::DialectReader reader(text, ',', limit);
    text::SourceRow row;
    std::size_t rows = 0;
    while (reader.next(row)) ++rows;
    EXPECT_EQ(rows, c.rows);
    if (c.errorRow == 0) {
      EXPECT_FALSE(reader.error());
      continue;
    }
    ASSERT_TRUE(reader.error());
    EXPECT_EQ(reader.error()->row, c.errorRow);
    EXPECT_EQ(reader.error()->column, 0u);
  }

  // A quote never closed in a text without end: the reader stops once the row passes the
  // limit, having taken no more than the limit's worth of pieces.
  EndlessText endless;
  text::DialectReader reader(endless, ',');
  text::SourceRow row;
  ASSERT_TRUE(reader.next(row));
  EXPECT_FALSE(reader.next(row));
  ASSERT_TRUE(reader.error());
  EXPECT_EQ(reader.error()->row, 2u);
  EXPECT_LE(endless.taken(), text::kLongestRow / 1000 + 3);
}

TEST(SourcePiecesTest, APlanRefusesARowLongerThanTheLimit) {
  const std::string source = "a\r\n1\r\n" + std::string(text::kLongestRow + 1, 'x') + "\r\n2\r\n";
  text::MemoryBytes bytes(source);
  EXPECT_EQ(convert(bytes, source, text::DecodedText::kPieceSize, nullptr, "Windows-1252"),
            (Outcome{"row 3: it is longer than the 1,048,576 bytes a row may take; look for a "
                     "quoted cell whose closing quote is missing, or shorten the row",
                     "", false}));
  const std::string fits = "a\r\n" + std::string(text::kLongestRow, 'x') + "\r\n";
  text::MemoryBytes fitting(fits);
  EXPECT_EQ(convert(fitting, fits, text::DecodedText::kPieceSize, nullptr, "Windows-1252").refusal,
            "row 2 would make lines longer than the 20,549 characters the library reads; shorten "
            "their cells, or pick fewer columns with --columns");
}

}  // namespace

namespace {

struct RowSeen {
  std::string text;
  std::vector<std::uint32_t> starts, ends;
  std::size_t used = 0, length = 0, lineEnd = 0;
  bool blank = false, raw = false, asLibraryReads = false;
  bool comma = false, quote = false, nul = false, nonAscii = false;
  bool operator==(const RowSeen&) const = default;
};

std::vector<RowSeen> rowsOf(std::string_view source, char separator, std::size_t pieceSize) {
  text::MemoryText text(source, pieceSize);
  text::DialectReader reader(text, separator);
  text::SourceRow row;
  std::vector<RowSeen> rows;
  while (reader.next(row)) {
    const text::SourceRow::Holds holds = row.holds();
    rows.push_back({row.text, row.starts, row.ends, row.used, row.length, row.lineEnd, row.blank,
                    row.raw, row.asLibraryReads, holds.comma, holds.quote, holds.nul,
                    holds.nonAscii});
  }
  EXPECT_FALSE(reader.error());
  return rows;
}

}  // namespace

// A row found whole in one piece is read in one walk of its bytes; read a byte at a time it
// is read cell by cell. Both must give the same row, wherever its separators, line end and
// other bytes fall in the walk's blocks.
TEST(SourcePiecesTest, ARowFoundWholeIsTheRowReadCellByCell) {
  const char alphabet[] = {'a', 'b', ',', ';', ',', '\0', '\xE9', '\x80', ' ', '"'};
  const char* const ends[] = {"\r\n", "\n", "\r"};
  std::uint32_t state = 12345;
  auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 16; };
  for (const char separator : {',', ';'}) {
    std::string source;
    for (int row = 0; row < 400; ++row) {
      const std::size_t length = next() % 70;
      for (std::size_t i = 0; i < length; ++i) {
        // A quote only inside a cell, where it is an ordinary character (never at a start).
        char c = alphabet[next() % sizeof alphabet];
        if (c == '"' && (i == 0 || source.back() == separator)) c = 'q';
        source += c;
      }
      source += ends[next() % 3];
    }
    SCOPED_TRACE(separator);
    EXPECT_EQ(rowsOf(source, separator, source.size()), rowsOf(source, separator, 1));
  }
}

// The rows a walk of plain rows takes are the rows next reads, with the same text, cell count,
// used cells and line end, wherever they fall in the walk's blocks and the pieces; it stops at
// each row with a quote, a NUL, a byte above 0x7F, more cells than asked or more bytes, and at
// a carriage return that ends a piece.
TEST(SourcePiecesTest, APlainRowWalkTakesTheRowsNextReads) {
  class Rows final : public text::PlainRowSink {
   public:
    void row(const text::PlainRow& row) override { taken.push_back(row); }
    std::vector<text::PlainRow> taken;
  };
  const char alphabet[] = {'a', 'b', ',', ',', ',', '"', '\0', '\xE9'};
  const char* const ends[] = {"\r\n", "\r\n", "\n", "\r"};
  std::uint32_t state = 7;
  auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 16; };
  std::string source;
  for (int row = 0; row < 3000; ++row) {
    // Mostly plain rows of many lengths, some long enough to cross several blocks.
    const std::size_t length = next() % 8 == 0 ? next() % 300 : next() % 60;
    const bool plain = next() % 5 != 0;
    for (std::size_t i = 0; i < length; ++i) {
      char c = alphabet[next() % (plain ? 5 : sizeof alphabet)];
      if (c == '"' && (i == 0 || std::strchr(",\r\n", source.back()) != nullptr)) c = 'q';
      source += c;
    }
    source += ends[next() % 4];
  }
  struct Limits {
    std::size_t cells, bytes, piece;
  };
  for (const Limits limits : {Limits{20, 20000, source.size()}, Limits{20, 20000, 100},
                              Limits{4, 20000, 4096}, Limits{20, 40, 4096}}) {
    SCOPED_TRACE(std::to_string(limits.cells) + " cells, " + std::to_string(limits.bytes) +
                 " bytes, pieces of " + std::to_string(limits.piece));
    text::MemoryText wholeText(source, limits.piece), walkText(source, limits.piece);
    text::DialectReader whole(wholeText, ','), walked(walkText, ',');
    Rows rows;
    text::SourceRow a, b;
    std::size_t taken = 0, read = 0;
    for (;;) {
      walked.takePlainRows(limits.cells, limits.bytes, rows);
      for (; taken < rows.taken.size(); ++taken) {
        const text::PlainRow& r = rows.taken[taken];
        ASSERT_TRUE(whole.next(a));
        ++read;
        EXPECT_EQ(r.number, a.number);
        EXPECT_EQ(r.text, a.text);
        EXPECT_EQ(r.cells, a.size());
        EXPECT_LE(r.cells, limits.cells);
        EXPECT_LE(r.text.size(), limits.bytes);
        EXPECT_EQ(r.used, a.used);
        EXPECT_EQ(r.used == 0, a.blank);
        EXPECT_EQ(r.lineEnd, a.lineEnd);
        EXPECT_EQ(r.endsWithLineFeed, a.endsWithLineFeed);
        EXPECT_EQ(r.asLibraryReads, a.asLibraryReads);
        EXPECT_FALSE(a.holds().quote || a.holds().nul || a.holds().nonAscii);
      }
      const bool gotWhole = whole.next(a);
      ASSERT_EQ(walked.nextLine(b), gotWhole);
      if (!gotWhole) break;
      ++read;
      EXPECT_EQ(b.number, a.number);
      EXPECT_EQ(b.text, a.text);
    }
    EXPECT_EQ(read, a.number);
    // Most rows are plain and short: the walk takes many of them.
    EXPECT_GT(rows.taken.size(), 100u);
  }
}

// A row read for its line alone gives the text, blank, line end, length, cell count, used
// cells and what its cells hold that next gives, and the cells it finds are next's, however its
// bytes fall in the walk's blocks; a row read for its text alone gives the text, blank and line
// end. A row with a quote is read whole.
TEST(SourcePiecesTest, ARowReadForItsLineIsTheRowReadWhole) {
  const char alphabet[] = {'a', ',', ',', ';', '\0', '\xE9', ' ', '"'};
  const char* const ends[] = {"\r\n", "\n", "\r"};
  std::uint32_t state = 99;
  auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 16; };
  std::string source;
  for (int row = 0; row < 600; ++row) {
    const std::size_t length = next() % 70;
    for (std::size_t i = 0; i < length; ++i) {
      // A quote only inside a cell, where it is an ordinary character; most rows hold none.
      char c = alphabet[next() % sizeof alphabet];
      const bool cellStart = i == 0 || source.back() == ',' || source.back() == ';';
      if (c == '"' && (cellStart || next() % 4 != 0)) c = 'q';
      source += c;
    }
    source += ends[next() % 3];
  }
  for (const char separator : {',', ';'})
    for (const std::size_t piece : {source.size(), std::size_t{7}, std::size_t{64}}) {
      SCOPED_TRACE(std::string(1, separator) + " " + std::to_string(piece));
      text::MemoryText wholeText(source, piece), lineText(source, piece), textOnly(source, piece);
      text::DialectReader whole(wholeText, separator), lines(lineText, separator),
          texts(textOnly, separator);
      text::SourceRow a, b, c;
      for (;;) {
        const bool gotWhole = whole.next(a);
        ASSERT_EQ(lines.nextLine(b), gotWhole);
        ASSERT_EQ(texts.nextText(c), gotWhole);
        if (!gotWhole) break;
        // A row read for its text alone has next's text, blank and line end.
        EXPECT_EQ(c.number, a.number);
        EXPECT_EQ(c.blank, a.blank);
        EXPECT_EQ(c.length, a.length);
        EXPECT_EQ(c.lineEnd, a.lineEnd);
        EXPECT_EQ(c.asLibraryReads, a.asLibraryReads);
        EXPECT_EQ(c.text, a.text);
        EXPECT_EQ(b.number, a.number);
        EXPECT_EQ(b.blank, a.blank);
        EXPECT_EQ(b.length, a.length);
        EXPECT_EQ(b.lineEnd, a.lineEnd);
        EXPECT_EQ(b.asLibraryReads, a.asLibraryReads);
        EXPECT_EQ(b.size(), a.size());
        EXPECT_EQ(b.used, a.used);
        const text::SourceRow::Holds holdsA = a.holds(), holdsB = b.holds();
        EXPECT_EQ(holdsB.comma, holdsA.comma);
        EXPECT_EQ(holdsB.quote, holdsA.quote);
        EXPECT_EQ(holdsB.nul, holdsA.nul);
        EXPECT_EQ(holdsB.nonAscii, holdsA.nonAscii);
        if (!b.cellsFound) {
          EXPECT_TRUE(a.raw);
          EXPECT_EQ(b.text, a.text);
          b.findCells(separator);
          EXPECT_EQ(b.starts, a.starts);
          EXPECT_EQ(b.ends, a.ends);
          EXPECT_EQ(b.used, a.used);
        } else {
          EXPECT_EQ(b.starts, a.starts);
          EXPECT_EQ(b.text, a.text);
        }
      }
      EXPECT_FALSE(whole.error());
      EXPECT_FALSE(lines.error());
      EXPECT_EQ(a.number, 600u);
    }
}

namespace {

// A source of random rows: cells of letters and the bytes given, separated by commas, each
// row ended by one of ends (the last one sometimes by nothing); some rows are long enough to
// cross several blocks, some are blank.
std::string randomRows(std::uint32_t seed, std::string_view odd,
                       const std::vector<std::string>& ends, std::size_t rows) {
  std::uint32_t state = seed;
  auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 16; };
  std::string source;
  for (std::size_t row = 0; row < rows; ++row) {
    const std::size_t length = next() % 8 == 0 ? next() % 300 : next() % 60;
    const bool blank = next() % 10 == 0;
    for (std::size_t i = 0; i < length; ++i) {
      const std::uint32_t pick = next() % 16;
      char c = blank || pick < 3           ? ','
               : pick == 3 && !odd.empty() ? odd[next() % odd.size()]
                                           : static_cast<char>('a' + pick);
      // A quote only inside a cell, where it is an ordinary character.
      if (c == '"' && (i == 0 || std::strchr(",\r\n", source.back()) != nullptr)) c = 'q';
      source += c;
    }
    if (row + 1 < rows || next() % 2 == 0) source += ends[next() % ends.size()];
  }
  return source;
}

}  // namespace

// A row taken for its text alone, by a walk for its end or by its line feed alone, is the row
// next reads: its number, text and blankness, wherever it falls in the blocks and the pieces.
// Every other row is left to nextText, which reads it as next does.
TEST(SourcePiecesTest, ARowTakenForItsTextIsTheRowNextReads) {
  struct Case {
    const char* name;
    std::string source;
    bool byLineFeed;  // the rows are known to hold no quote and end with a line feed alone
    std::size_t longest;
  };
  const Case cases[] = {
      {"every kind of row, by a walk",
       randomRows(5, std::string_view("\"\0\xE9\r\n", 5), {"\r\n", "\n", "\r"}, 3000), false,
       20000},
      {"every kind of row, by a walk, within 40 bytes",
       randomRows(6, "\"\xE9", {"\r\n", "\n", "\r"}, 3000), false, 40},
      {"rows of line feeds, by their line feeds", randomRows(7, "\xE9", {"\n"}, 3000), true, 20000},
      {"rows of line feeds within 40 bytes, by their line feeds", randomRows(8, "", {"\n"}, 3000),
       true, 40},
  };
  for (const Case& c : cases)
    for (const std::size_t piece : {c.source.size(), std::size_t{100}, std::size_t{4096}}) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
      text::MemoryText wholeText(c.source, piece), takenText(c.source, piece);
      text::DialectReader whole(wholeText, ','), taken(takenText, ',');
      text::SourceRow a, b;
      std::size_t fast = 0;
      for (;;) {
        const std::optional<text::PlainText> row =
            c.byLineFeed ? taken.takeLineFeedRow(c.longest) : taken.takePlainText(c.longest);
        const bool gotWhole = whole.next(a);
        if (row) {
          ASSERT_TRUE(gotWhole);
          ++fast;
          EXPECT_EQ(row->text, a.text) << "row " << a.number;
          EXPECT_EQ(row->blank, a.blank) << "row " << a.number;
          EXPECT_LE(row->text.size(), c.longest);
          EXPECT_FALSE(a.holds().quote);
          if (!c.byLineFeed) {
            EXPECT_FALSE(a.holds().nul || a.holds().nonAscii);
          }
          continue;
        }
        ASSERT_EQ(taken.nextText(b), gotWhole);
        if (!gotWhole) break;
        EXPECT_EQ(b.number, a.number);
        EXPECT_EQ(b.text, a.text);
      }
      EXPECT_FALSE(taken.error());
      // Most rows are plain and short: the fast ways take many of them.
      EXPECT_GT(fast, 200u);
    }
}

// Where a row taken for its text must give way to nextText: the row that holds what the walk
// leaves to it, or that a piece's or the text's end cuts. Each case's row stands first, with
// whole blocks after it unless the case says otherwise.
TEST(SourcePiecesTest, ARowTakenForItsTextGivesWayWhereItMust) {
  const std::string after(200, 'z');
  struct Case {
    const char* name;
    std::string source;
    bool byLineFeed;
    std::size_t piece;  // the text's pieces; 0 for one piece
    const char* taken;  // the row's text when it is taken, null when it gives way
    bool blank = false;
    std::size_t longest = 40;
  };
  const Case cases[] = {
      {"CR LF ends a plain row", "ab,c\r\n" + after, false, 0, "ab,c"},
      {"LF ends a plain row", "ab,c\n" + after, false, 0, "ab,c"},
      {"CR alone ends a plain row", "ab,c\r" + after, false, 0, "ab,c"},
      {"a blank row", ",,\r\n" + after, false, 0, ",,", true},
      {"a row with a quote", "a\"b,c\r\n" + after, false, 0, nullptr},
      {"a row with a NUL", std::string("a\0b\r\n", 5) + after, false, 0, nullptr},
      {"a row with a byte above 0x7F", "K\xF6ln\r\n" + after, false, 0, nullptr},
      {"a row past the longest", std::string(41, 'x') + "\r\n" + after, false, 0, nullptr},
      {"the last row without a line end", std::string(100, 'x'), false, 0, nullptr},
      {"a CR that ends the piece", std::string(63, 'x') + "\r\n" + after, false, 64, nullptr, false,
       100},
      {"a row the piece's blocks do not hold", std::string(70, 'x') + "\r\n" + after, false, 100,
       nullptr},
      {"a row by its line feed", "ab,c\n" + after, true, 0, "ab,c"},
      {"a blank row by its line feed", ",,\n" + after, true, 0, ",,", true},
      {"a row by its line feed, past the longest", std::string(41, 'x') + "\n" + after, true, 0,
       nullptr},
      {"the last row without a line feed", std::string(100, 'x'), true, 0, nullptr},
      {"a row the piece's end cuts, by its line feed", std::string(70, 'x') + "\n" + after, true,
       64, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    text::MemoryText source(c.source, c.piece == 0 ? c.source.size() : c.piece);
    text::DialectReader reader(source, ',');
    const std::optional<text::PlainText> row =
        c.byLineFeed ? reader.takeLineFeedRow(c.longest) : reader.takePlainText(c.longest);
    text::SourceRow first;
    if (c.taken == nullptr) {
      EXPECT_FALSE(row.has_value());
      // Nothing was read: the row is still the first.
      ASSERT_TRUE(reader.next(first));
      EXPECT_EQ(first.number, 1u);
      continue;
    }
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->text, c.taken);
    EXPECT_EQ(row->blank, c.blank);
    ASSERT_TRUE(reader.next(first));
    EXPECT_EQ(first.number, 2u);
    EXPECT_EQ(first.text, after);
  }
}
