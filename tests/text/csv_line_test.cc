// The comma-separated lines of `quillet dump --csv` against the conversion's own scanner: every
// line must be read back as one line holding exactly its cells, field for field.
#include "text/csv_line.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "convert/scan/fields.h"
#include "convert/scan/read_line.h"
#include "platform/buffered_file.h"
#include "tests/support/scratch_dir.h"

namespace {

using Cells = std::vector<std::string>;

// The fields of a line as the scanner walks them, all of them.
Cells walk(std::string line) {
  Cells fields;
  line.push_back('\0');
  char* at = line.data();
  for (;;) {
    const quillet::convert::Field field = quillet::convert::takeField(at);
    fields.emplace_back(field.text);
    if (field.last()) return fields;
    at = field.next;
  }
}

// The lines of a file as the scanner reads and strips them.
std::vector<std::string> linesOf(const std::string& bytes) {
  quillet::test::ScratchDir dir;
  const std::string path = dir.write("lines.csv", bytes);
  quillet::platform::BufferedReader in(quillet::platform::File::openRead(path.c_str()));
  std::vector<char> buffer(quillet::convert::kLineBufferSize);
  std::vector<std::string> lines;
  while (char* line = quillet::convert::readLine(buffer, in)) {
    lines.emplace_back(quillet::convert::stripLineEnd(line));
  }
  return lines;
}

TEST(CsvLine, QuotesOnlyWhereTheScannerNeedsThem) {
  struct Case {
    Cells cells;
    std::string line;
  };
  const Case cases[] = {
      {{"a", "b", "c"}, "a,b,c"},
      {{"a,b", "c"}, "\"a,b\",c"},
      {{"\"q", "x\"y"}, "\"\"\"q\",x\"y"},
      {{"say \"hi\"", ""}, "say \"hi\","},
      {{""}, "\"\""},
      {{"", "", ""}, "\"\",,"},
      {{"", ""}, "\"\",\"\""},
      {{"a", "b,c", ""}, "a,\"b,c\",\"\""},
      {{"a", "", ""}, "a,,"},
      {{" a ", "\r", "\n"}, " a ,\r,\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(quillet::text::csvLine(c.cells), c.line) << c.line;
}

TEST(CsvLine, TheScannerGivesBackEveryCellOfRandomRecords) {
  const char alphabet[] = {',', '"', 'a', ' ', '\r', '\n', '\xFF', 'b'};
  std::mt19937 random(99);
  std::string file;
  std::vector<Cells> records;
  for (int round = 0; round < 3000; ++round) {
    Cells cells(1 + random() % 20);
    for (std::string& cell : cells) {
      const std::size_t length = random() % 3 == 0 ? 0 : random() % 7;
      for (std::size_t i = 0; i < length; ++i) cell += alphabet[random() % sizeof alphabet];
      if (!quillet::text::fitsOneLine(cell)) cell.clear();
    }
    const std::string line = quillet::text::csvLine(cells);
    EXPECT_EQ(walk(line), cells) << line;
    EXPECT_FALSE(quillet::convert::isBlankLine((line + '\0').c_str())) << line;
    records.push_back(cells);
    file += line + "\r\n";
  }
  const std::vector<std::string> lines = linesOf(file);
  ASSERT_EQ(lines.size(), records.size()) << "every record stays one line";
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(walk(lines[i]), records[i]) << i;
}

// Lines around the length of the scanner's buffer, each ending in a character it might take
// for part of a line end, followed by their carriage return and line feed and another line.
TEST(CsvLine, ReadWholeIsWhereTheScannerKeepsALineAsItIs) {
  constexpr std::size_t kMost = quillet::convert::kMaxLineLength;
  for (std::size_t length = kMost - 3; length <= kMost + 2; ++length) {
    for (const char last : {'x', '"', ',', '\n', '\r'}) {
      std::string line(length - 1, 'a');
      line.push_back(last);
      const bool whole = linesOf(line + "\r\nnext\r\n") == std::vector<std::string>{line, "next"};
      EXPECT_EQ(quillet::text::readWhole(line), whole)
          << length << " characters ending in " << static_cast<int>(last);
    }
  }
}

TEST(CsvLine, OnlyACarriageReturnWithALineFeedBreaksALine) {
  EXPECT_TRUE(quillet::text::fitsOneLine("a\rb\nc\n\r"));
  EXPECT_FALSE(quillet::text::fitsOneLine("a\r\nb"));
}

}  // namespace
