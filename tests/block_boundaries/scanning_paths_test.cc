#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "convert/compose/line_record.h"
#include "convert/scan/fields.h"
#include "convert/scan/line_tally.h"
#include "convert/scan/read_line.h"
#include "convert/scan/tallied_line.h"
#include "platform/buffered_file.h"
#include "tests/block_boundaries/block_edge_lines.h"
#include "tests/block_boundaries/record_by_rule.h"
#include "tests/support/scratch_dir.h"

namespace {

using quillet::convert::kLineBufferSize;
using quillet::convert::kMaxLineLength;
using quillet::platform::BufferedReader;
using quillet::platform::File;

// The used-field count by the rule itself: walk every field of a copy and number the last one
// that is quoted or not empty.
std::size_t usedByWalking(const std::string& text) {
  std::vector<char> copy(text.c_str(), text.c_str() + text.size() + 1);
  std::size_t used = 0;
  char* start = copy.data();
  for (std::size_t number = 1;; ++number) {
    const quillet::convert::Field field = quillet::convert::takeField(start);
    if (field.quoted || !field.text.empty()) used = number;
    if (field.last()) return used;
    start = field.next;
  }
}

// Lines without quotes are counted eight bytes at a time. Bytes with the high bit set, and the
// delimiter with its high bit set (0xAC), must not pass for delimiters; any length and any run
// of trailing delimiters must come out as the walk says.
TEST(UsedFieldsWithoutQuotes, AgreeWithWalkingAtEveryLengthAndByte) {
  const std::string alphabet = std::string("a, ,,") + '\xAC' + '\x80' + '\xFF' + '\x01' + '\x2D';
  std::mt19937 random(11);
  for (int round = 0; round < 20000; ++round) {
    std::string text(random() % 70, 'a');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    if (round % 5 == 0) text += std::string(random() % 12, ',');
    const std::size_t expected = usedByWalking(text);
    ASSERT_EQ(quillet::convert::countUsedFields(text.c_str()), expected)
        << testing::PrintToString(text);
  }
}

TEST(UsedFieldsWithoutQuotes, StopAtAZeroByteInsideTheLine) {
  const char line[] = "a,b,c,d,e,f,g,h,i,j\0,k,l,m,n,o,p,q";
  EXPECT_EQ(quillet::convert::countUsedFields(line), 10u);
  const char trailing[] = "a,b,,,,,,,,,,,\0x";
  EXPECT_EQ(quillet::convert::countUsedFields(trailing), 2u);
}

// Every line the rule gives for content, read byte by byte: only carriage return and line feed
// end a line, and no line here reaches the line buffer's limit.
std::vector<std::string> linesByRule(const std::string& content) {
  std::vector<std::string> lines;
  std::string line;
  for (const char c : content) {
    line += c;
    if (c == '\n' && line.size() >= 2 && line[line.size() - 2] == '\r') {
      lines.push_back(line);
      line.clear();
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::vector<std::string> linesByReadLine(const std::string& path) {
  BufferedReader source(File::openRead(path.c_str()));
  EXPECT_TRUE(source.isOpen());
  std::array<char, kLineBufferSize> buffer{};
  std::vector<std::string> lines;
  while (char* line = quillet::convert::readLine(buffer, source)) lines.emplace_back(line);
  return lines;
}

// Lines are taken from the reader's buffer in bulk: line ends, lone carriage returns and lone
// line feeds fall on and around the boundaries of the 256 KiB buffer.
TEST(BulkReadLine, GivesTheLinesOfTheRuleAcrossTheReadersBuffers) {
  quillet::test::ScratchDir dir;
  const std::size_t boundary = BufferedReader::kBufferSize;
  for (std::size_t shift = 0; shift < 4; ++shift) {
    for (const char* end : {"\r\n", "\n", "\r", "\r\r\n", "\n\r\n"}) {
      // Short lines up to a last one whose end starts shift + 1 bytes before the boundary.
      const std::size_t target = boundary - shift - 1;
      std::string content;
      while (target - content.size() > 2000) content += std::string(998, 'y') + "\r\n";
      std::string last(target - content.size(), 'x');
      last[1] = '\n';  // a lone line feed inside the line
      content += last + end;
      content += "second\r\nthird";
      const std::vector<std::string> expected = linesByRule(content);
      EXPECT_EQ(linesByReadLine(dir.write("source.csv", content)), expected)
          << "shift " << shift << " end " << testing::PrintToString(std::string(end));
    }
  }
}

TEST(BulkReadLine, GivesTheLinesOfTheRuleForManyLinesOfEveryLength) {
  quillet::test::ScratchDir dir;
  std::mt19937 random(5);
  std::string content;
  while (content.size() < 4 * BufferedReader::kBufferSize) {
    std::string line(random() % 3000, 'a');
    for (char& c : line) c = "ab,\r\n\""[random() % 6];
    content += line + "\r\n";
  }
  const std::vector<std::string> expected = linesByRule(content);
  for (const std::string& line : expected) ASSERT_LE(line.size(), kMaxLineLength);
  EXPECT_EQ(linesByReadLine(dir.write("source.csv", content)), expected);
}

// The texts nextLineText gives for content, and those readLine and stripLineEnd give.
std::vector<std::string> textsOf(const std::string& path, bool fromBuffer) {
  BufferedReader source(File::openRead(path.c_str()));
  EXPECT_TRUE(source.isOpen());
  std::vector<char> buffer(kLineBufferSize);
  std::vector<std::string> texts;
  for (;;) {
    if (fromBuffer) {
      const std::optional<std::string_view> text = quillet::convert::nextLineText(buffer, source);
      if (!text) break;
      texts.emplace_back(*text);
    } else {
      char* line = quillet::convert::readLine(buffer, source);
      if (line == nullptr) break;
      texts.emplace_back(quillet::convert::stripLineEnd(line));
    }
  }
  return texts;
}

// Lines are taken where the reader's buffer holds them when it holds them whole: line ends,
// lone carriage returns and line feeds, zero bytes and lines at and past the line limit fall on
// and around 32- and 64-byte boundaries and the 256 KiB buffer's; every text is the one reading
// the line into the line buffer gives.
TEST(BufferedLines, GiveTheTextsOfReadingLineByLine) {
  quillet::test::ScratchDir dir;
  std::mt19937 random(23);
  std::string content;
  const std::string pieces[] = {"\r\n", "\n", "\r", "\r\r\n", std::string(1, '\0'), ",", "a"};
  while (content.size() < 3 * BufferedReader::kBufferSize) {
    const std::size_t boundary = 32 * (1 + random() % 4);
    std::string line(boundary - 2 + random() % 5, 'x');
    for (int k = 0; k < 3; ++k) line.insert(random() % line.size(), pieces[random() % 7]);
    if (random() % 40 == 0) line = std::string(kMaxLineLength - 2 + random() % 5, 'L');
    content += line + "\r\n";
  }
  content += "last without its end";
  const std::string path = dir.write("source.csv", content);
  EXPECT_EQ(textsOf(path, true), textsOf(path, false));
}

// Plain fields end at the first delimiter found by strchr, or at the line's end.
TEST(PlainFields, EndAtTheFirstDelimiterOrTheLinesEnd) {
  struct Case {
    const char* line;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"", {""}},
      {"abc", {"abc"}},
      {",", {"", ""}},
      {"a,,b,", {"a", "", "b", ""}},
      {"a\xAC,b", {"a\xAC", "b"}},
  };
  for (const Case& c : cases) {
    std::vector<char> copy(c.line, c.line + std::strlen(c.line) + 1);
    std::vector<std::string> fields;
    char* start = copy.data();
    for (;;) {
      const quillet::convert::Field field = quillet::convert::takeField(start);
      EXPECT_EQ(field.text.data()[field.text.size()], '\0');
      fields.emplace_back(field.text);
      if (field.last()) break;
      start = field.next;
    }
    EXPECT_EQ(fields, c.fields) << testing::PrintToString(std::string(c.line));
  }
}

}  // namespace

std::string recordByComposing(const std::string& line, std::size_t fieldCount) {
  std::vector<char> out(quillet::convert::lineRecordBound(line.size()));
  const std::size_t size = quillet::convert::composeLineRecord(line, fieldCount, out.data());
  EXPECT_LE(size, out.size());
  return std::string(out.data(), size);
}

// Records are composed from the line as read, with every text's length known: quotes,
// doubled quotes, delimiters and the line's end fall on and around 32- and 64-byte boundaries,
// and the result is byte for byte what splitting and writing cell by cell gives.
TEST(ComposedRecords, AgreeWithSplittingAtEveryBoundary) {
  const std::string pieces[] = {",", "\"", "\"\"", "\",", "\"x", "a", "\xFF", "\r", "\n"};
  std::mt19937 random(3);
  for (const std::size_t boundary : {32u, 64u, 96u, 128u}) {
    for (std::size_t shift = 0; shift < 6; ++shift) {
      for (const std::string& piece : pieces) {
        for (int round = 0; round < 40; ++round) {
          // Filler up to just before the boundary, the piece across it, and a random tail.
          std::string line;
          while (line.size() + shift + 3 < boundary) {
            line += "ab,\"\"c"[random() % 6];
            if (random() % 9 == 0) line += '"';
          }
          if (round % 2 == 0) line = "\"" + line;
          line += piece;
          const std::size_t tail = random() % 70;
          for (std::size_t i = 0; i < tail; ++i) line += "a,\"b"[random() % 4];
          for (const std::size_t fields : {0u, 1u, 7u, 20u}) {
            ASSERT_EQ(recordByComposing(line, fields), quillet::test::recordByRule(line, fields))
                << testing::PrintToString(line) << " with " << fields << " fields";
          }
        }
      }
    }
  }
}

TEST(ComposedRecords, AgreeWithSplittingOnLinesOfEveryShape) {
  const std::vector<std::string> lines = {
      "",
      ",",
      "\"",
      "\"\"",
      "\"\"\"",
      "\"a\"",
      "\"a\"b",
      "\"a\"b,c",
      "\"a\",c",
      "\"a\"\"b\",",
      "a,\"b,c\",d",
      "\"unclosed, to the end",
      "\"\"\"\"\"\"",
      std::string(20549, 'z'),
      std::string(20000, ',') + "x",
  };
  for (const std::string& line : lines) {
    for (const std::size_t fields : {0u, 1u, 2u, 3u, 20u}) {
      ASSERT_EQ(recordByComposing(line, fields), quillet::test::recordByRule(line, fields))
          << testing::PrintToString(line.substr(0, 40)) << " with " << fields << " fields";
    }
  }
}

// The first pass tallies a line in one scan: blank or not, quoted or not, and for lines without
// quotes their used fields, as isBlankLine and walking the fields say. Delimiters, quotes and other
// characters fall on and around 8-, 16-, 32- and 64-byte boundaries, with runs of trailing
// delimiters of every length.
TEST(LineTally, AgreesWithTheBlankTestAndTheUsedFieldCount) {
  const std::string alphabet = std::string(",,,,a\"") + '\xAC' + '\x80' + '\xFF' + ' ';
  std::mt19937 random(13);
  for (const std::size_t length : {0u,  1u,  7u,  8u,  9u,  15u, 16u, 17u, 31u,  32u, 33u,
                                   47u, 48u, 63u, 64u, 65u, 95u, 96u, 97u, 128u, 129u}) {
    for (int round = 0; round < 300; ++round) {
      std::string text(length, ',');
      const std::size_t others = round % 4 == 0 ? 0 : random() % (length + 1);
      for (std::size_t k = 0; k < others; ++k) {
        text[random() % length] = alphabet[random() % alphabet.size()];
      }
      if (round % 3 == 0) std::replace(text.begin(), text.end(), '"', 'q');
      const quillet::convert::LineTally tally = quillet::convert::tallyLine(text);
      ASSERT_EQ(tally.blank, quillet::convert::isBlankLine(text.c_str()))
          << testing::PrintToString(text);
      ASSERT_EQ(tally.quoted, text.find('"') != std::string::npos) << testing::PrintToString(text);
      // Lines with quotes are counted by walking them, quotes found a block at a time.
      ASSERT_EQ(tally.quoted ? quillet::convert::countUsedFields(text.c_str()) : tally.usedFields,
                usedByWalking(text))
          << testing::PrintToString(text);
    }
  }
}

namespace tallied_lines {

using quillet::platform::BufferedReader;
using quillet::platform::File;

struct Seen {
  std::string text;
  bool blank;
  bool quoted;
  std::size_t used;   // the tally's count, for lines without quotes
  std::size_t count;  // the used-field count, for every line
  bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& s, std::ostream* os) {
  *os << testing::PrintToString(s.text) << (s.blank ? " blank" : "") << (s.quoted ? " quoted" : "")
      << " used " << s.used << " count " << s.count;
}

// Every line of path with its tally: taken in one scan where takeTalliedLine takes it, else
// (and always, when fused is false) by nextLineText and tallyLine.
std::vector<Seen> talliedLines(const std::string& path, bool fused, std::size_t* taken) {
  BufferedReader source(File::openRead(path.c_str()));
  EXPECT_TRUE(source.isOpen());
  std::vector<char> buffer(quillet::convert::kLineBufferSize);
  std::vector<Seen> lines;
  for (;;) {
    std::optional<quillet::convert::TalliedLine> line;
    if (fused) line = quillet::convert::takeTalliedLine(source);
    if (line) {
      ++*taken;
    } else {
      const std::optional<std::string_view> text = quillet::convert::nextLineText(buffer, source);
      if (!text) break;
      line = quillet::convert::TalliedLine{*text, quillet::convert::tallyLine(*text), {}};
    }
    const std::string text(line->text);
    const std::size_t count = line->usedFields     ? *line->usedFields
                              : line->tally.quoted ? quillet::convert::countUsedFields(text.c_str())
                                                   : line->tally.usedFields;
    lines.push_back({text, line->tally.blank, line->tally.quoted, line->tally.usedFields, count});
  }
  return lines;
}

// Line ends, lone carriage returns and line feeds, zero bytes, delimiters, quoted fields (with
// commas and doubled quotes, closed or not, followed by a delimiter or not) and stray quotes fall
// on and around 32- and 64-byte boundaries from a line's start and the 256 KiB buffer's, with
// lines at and past the line limit; the one scan gives every line, tally and used-field count
// that the separate scans and the field walk give.
TEST(TalliedLines, GiveTheTextsAndTalliesOfTheSeparateScans) {
  quillet::test::ScratchDir dir;
  std::mt19937 random(31);
  std::string content;
  const std::string pieces[] = {
      "\r\n",     "\n",          "\r",       "\r\r\n", std::string(1, '\0'), ",",
      ",,,,",     "\"",          "a",        "\xAC",   ",\"a,b\"\",c\",",    ",\"\",",
      ",\"x\"y,", ",\"\"\"\"\"", ",\"a,\r\n"};
  while (content.size() < 4 * BufferedReader::kBufferSize) {
    const std::size_t boundary = 32 * (1 + random() % 5);
    std::string line(boundary - 3 + random() % 6, 'x');
    for (char& c : line) c = "ab,,,"[random() % 5];
    if (random() % 3 == 0) {
      // Quoted fields with commas and doubled quotes in them, at the line's start too.
      std::string quoted = "\"";
      while (quoted.size() < line.size()) quoted += "ab,\"\"\","[random() % 6];
      line = quoted.substr(0, line.size() - 1) + "\"";
    }
    if (random() % 4 == 0) line = std::string(line.size(), ',');
    for (int k = random() % 3; k > 0; --k)
      line.insert(random() % line.size(), pieces[random() % std::size(pieces)]);
    if (random() % 60 == 0)
      line = std::string(quillet::convert::kMaxLineLength - 3 + random() % 6, 'L');
    content += line + "\r\n";
  }
  content += "last, without its end";
  const std::string path = dir.write("source.csv", content);
  std::size_t taken = 0;
  EXPECT_EQ(talliedLines(path, true, &taken), talliedLines(path, false, &taken));
  EXPECT_GT(taken, 0u) << "no line was taken in one scan";
}

// A block of text alone is checked for any byte that matters only after another such block; a
// closing quote at a block's end, before blocks of text alone, still breaks the pattern, an
// opening one still keeps the commas after it inside quotes, and trailing delimiters after such
// blocks still do not count.
TEST(TalliedLines, TextAloneAfterAQuoteAtABlocksEndKeepsTheQuotesParity) {
  quillet::test::ScratchDir dir;
  const std::string content = quillet::test::textAloneAfterQuotes();
  const std::string path = dir.write("source.csv", content);
  std::size_t taken = 0;
  EXPECT_EQ(talliedLines(path, true, &taken), talliedLines(path, false, &taken));
  EXPECT_GT(taken, 0u) << "no line was taken in one scan";
}

}  // namespace tallied_lines
