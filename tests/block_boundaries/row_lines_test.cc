#include "convert/scan/row_lines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "api/quillet.h"
#include "convert/compose/quoted_block.h"
#include "convert/conversion_request.h"
#include "convert/file_lines.h"
#include "convert/first_pass.h"
#include "convert/options/label_mode.h"
#include "convert/scan/fields.h"
#include "convert/scan/read_line.h"
#include "platform/buffered_file.h"
#include "tests/block_boundaries/block_edge_lines.h"
#include "tests/support/scratch_dir.h"

namespace {

using quillet::convert::kMaxLineLength;
using quillet::platform::BufferedReader;
using quillet::platform::File;

constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

// Lines whose ends, lone carriage returns and line feeds, zero bytes, delimiters and quotes fall
// on and around 64-byte boundaries from the start of the reader's buffers, blank lines of
// delimiters (some with a carriage return or a zero byte in them), lines at and past the line
// limit, and a last line without its end.
std::string rowLinesSource(unsigned seed) {
  std::mt19937 random(seed);
  const std::string pieces[] = {"\r\n", "\n",   "\r",      "\r\r\n", std::string(1, '\0'),
                                ",",    ",,,,", "\"a,b\"", "\xAC",   "\n\r\n"};
  std::string content;
  while (content.size() < 4 * BufferedReader::kBufferSize) {
    const std::size_t boundary = 64 * (1 + random() % 3);
    std::string line(boundary - 4 + random() % 8, 'x');
    for (char& c : line) c = "ab,,\""[random() % 5];
    if (random() % 4 == 0) line = std::string(random() % 70, ',');
    for (int k = random() % 3; k > 0; --k) {
      line.insert(random() % (line.size() + 1), pieces[random() % std::size(pieces)]);
    }
    if (random() % 50 == 0) line = std::string(kMaxLineLength - 4 + random() % 8, 'L');
    content += line + "\r\n";
  }
  return content + ",,last, without its end";
}

// A line as the line-by-line scans give it: its text, whether it is blank, and its delimiters
// and quotes.
struct RuleLine {
  std::string text;
  bool blank;
  std::size_t separators;
};

std::vector<RuleLine> linesByRule(const std::string& path) {
  BufferedReader source(File::openRead(path.c_str()));
  EXPECT_TRUE(source.isOpen());
  std::vector<char> buffer(quillet::convert::kLineBufferSize);
  std::vector<RuleLine> lines;
  while (const std::optional<std::string_view> text =
             quillet::convert::nextLineText(buffer, source)) {
    std::size_t separators = 0;
    for (const char c : *text) separators += c == ',' || c == '"';
    lines.push_back({std::string(*text), quillet::convert::isBlankLine(*text), separators});
  }
  return lines;
}

// Each walk this processor runs: the baseline one, and the one built for processors that run
// the compressed way.
using RowWalk = std::size_t (*)(std::span<const char>, std::size_t,
                                const std::function<void(bool)>&);

std::vector<RowWalk> rowWalks() {
  std::vector<RowWalk> walks = {
      [](std::span<const char> bytes, std::size_t limit, const std::function<void(bool)>& onLine) {
        return quillet::convert::takeRowLines(bytes, limit, onLine);
      }};
#if defined(QUILLET_HAS_WIDE_TARGET)
  if (quillet::convert::runsQuotedBlocks(quillet::convert::QuotedBlocks::kCompressed)) {
    walks.push_back([](std::span<const char> bytes, std::size_t limit,
                       const std::function<void(bool)>& onLine) {
      return quillet::convert::takeRowLinesWide(bytes, limit, onLine);
    });
  }
#endif
  return walks;
}

// The walk across line boundaries takes, in order, lines that the rule gives, with the blank
// that the rule gives them, and only lines with fewer separators than its limit; the lines it
// leaves come line by line. Every line the walk takes is found at its place in the rule's lines,
// and the walk takes some with each limit, more than half of them when it has none.
void expectTheRulesLines(const std::string& path, RowWalk walk,
                         std::initializer_list<std::size_t> limits) {
  const std::vector<RuleLine> expected = linesByRule(path);
  for (const std::size_t limit : limits) {
    BufferedReader source(File::openRead(path.c_str()));
    ASSERT_TRUE(source.isOpen());
    std::vector<char> buffer(quillet::convert::kLineBufferSize);
    std::size_t line = 0;
    std::size_t walked = 0;
    for (;;) {
      const std::span<const char> bytes = source.buffered();
      source.skip(
          walk(bytes.first(quillet::convert::endOfWholeLines(bytes)), limit, [&](bool blank) {
            ASSERT_LT(line, expected.size());
            const RuleLine& rule = expected[line];
            EXPECT_EQ(blank, rule.blank)
                << "line " << line << " " << testing::PrintToString(rule.text);
            EXPECT_LT(rule.separators, limit) << "line " << line;
            ++line;
            ++walked;
          }));
      const std::optional<std::string_view> text = quillet::convert::nextLineText(buffer, source);
      if (!text) break;
      ASSERT_LT(line, expected.size());
      EXPECT_EQ(std::string(*text), expected[line].text) << "line " << line;
      ++line;
    }
    EXPECT_EQ(line, expected.size()) << "limit " << limit;
    EXPECT_GT(walked, limit == kNoLimit ? expected.size() / 2 : 0) << "limit " << limit;
  }
}

TEST(RowLines, TakeTheLinesAndBlanksOfTheRuleAroundEveryBoundary) {
  quillet::test::ScratchDir dir;
  for (const RowWalk walk : rowWalks()) {
    for (const unsigned seed : {1u, 2u, 3u}) {
      SCOPED_TRACE(seed);
      expectTheRulesLines(dir.write("source.csv", rowLinesSource(seed)), walk,
                          {kNoLimit, 1, 4, 21});
    }
  }
}

// Each byte that matters at every place of a 64-byte block, in lines ending around its end
// (specialBytesAtEveryPlace), each line also starting a block of the walk after a line it left.
TEST(RowLines, TakeTheLinesAndBlanksOfTheRuleWithEachSpecialByteAtEveryPlaceOfABlock) {
  quillet::test::ScratchDir dir;
  const std::string path = dir.write("source.csv", quillet::test::specialBytesAtEveryPlace());
  // Lines of a block or two hold more than 4 separators.
  for (const RowWalk walk : rowWalks()) expectTheRulesLines(path, walk, {kNoLimit, 21});
}

// The lines of a file one at a time, with no walk across them: the first pass as it is for
// sources that have none.
class LineByLine : public quillet::convert::LineSource {
 public:
  explicit LineByLine(BufferedReader& reader) : reader_(reader) {}
  std::optional<std::string_view> nextText(std::span<char> buffer) override {
    return quillet::convert::nextLineText(buffer, reader_);
  }
  bool restart() override { return reader_.seekAnew(0); }
  bool failed() const override { return reader_.failed(); }

 private:
  BufferedReader& reader_;
};

struct Shape {
  std::int32_t status;
  std::size_t fields;
  std::uint64_t records, rows;
  std::vector<std::string> labels;
  bool operator==(const Shape&) const = default;
};

void PrintTo(const Shape& s, std::ostream* os) {
  *os << "status " << s.status << ", " << s.fields << " fields, " << s.records << " records, "
      << s.rows << " rows, labels " << testing::PrintToString(s.labels);
}

Shape shapeOf(const std::string& path, const quillet::convert::ConversionRequest& request,
              bool walked) {
  BufferedReader reader(File::openRead(path.c_str()));
  EXPECT_TRUE(reader.isOpen());
  quillet::convert::FileLines fileLines(reader);
  LineByLine oneByOne(reader);
  quillet::convert::LineSource& source =
      walked ? static_cast<quillet::convert::LineSource&>(fileLines) : oneByOne;
  std::vector<char> line(quillet::convert::kLineBufferSize), labels(line.size());
  quillet::convert::SourceShape shape;
  const std::int32_t status = quillet::convert::scanSource(
      request, quillet::convert::labelModeOf(request), source, line, labels, shape);
  Shape seen{status, shape.fieldCount, shape.recordCount, shape.rowCount, {}};
  for (std::size_t i = 0; i < shape.fieldCount; ++i) seen.labels.emplace_back(shape.labels[i]);
  return seen;
}

// The first pass settles the same shape whether the lines come walked across their boundaries or
// one by one: in each label mode, with blank lines skipped or kept, for sources whose widest line
// comes first, late, or after blank lines at the end (and a label line too wide to take).
TEST(RowLines, LeaveTheShapeOfTheFirstPassAsItIs) {
  quillet::test::ScratchDir dir;
  std::string narrowFirst = "a,b\r\n";
  for (int i = 0; i < 3000; ++i) narrowFirst += i % 7 == 0 ? ",,\r\n" : "x,y\r\n";
  narrowFirst += "1,2,3,4,5,6,\"7,8\",9\r\n,,,\r\n\r\n";
  // A label line first, so that the first-line mode finds its labels.
  const std::string sources[] = {"n,\"a\",t\r\n" + rowLinesSource(4), "n\r\n" + rowLinesSource(5),
                                 narrowFirst, std::string(200, ',') + "\r\n" + narrowFirst};
  for (const std::string& content : sources) {
    const std::string path = dir.write("source.csv", content);
    for (int mode = 0; mode < 3; ++mode) {
      for (const std::int32_t skip : {0, 1}) {
        quillet::convert::ConversionRequest request;
        request.skipBlankLines = skip != 0;
        request.firstLineHasLabels = mode == 1;
        if (mode == 2) request.fieldLabels[2] = "c";
        EXPECT_EQ(shapeOf(path, request, true), shapeOf(path, request, false))
            << "mode " << mode << " skip " << skip << " source of " << content.size();
      }
    }
  }
}

}  // namespace
