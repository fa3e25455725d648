// Lines at and past the line cut, converted whole: each record holds what the field rules make
// of the cut pieces, whatever the number and length of the fields and wherever the cut falls.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "api/quillet.h"
#include "convert/scan/fields.h"
#include "convert/scan/read_line.h"
#include "tests/convert/conversion_fixture.h"

namespace {

using quillet::convert::kMaxLineLength;
using quillet::test::ConversionTest;
using quillet::test::ExpectedConversion;
using quillet::test::Row;

struct LongLines {
  const char* what;
  std::string source;
  std::size_t fieldCount;  // the labels given, or those of the first line
  bool firstLineLabels;
};

// count fields of n characters each, the i-th made of the letter 'a' + i (or 'A' + i for
// quoted ones, which get their quotes around that text), joined by commas.
std::string fields(std::size_t count, std::size_t n, bool quoted) {
  std::string line;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) line += ',';
    const std::string text(n, static_cast<char>((quoted ? 'A' : 'a') + i % 26));
    line += quoted ? '"' + text + '"' : text;
  }
  return line;
}

std::vector<LongLines> longLines() {
  std::vector<LongLines> rows;
  for (const std::size_t n : {1000u, 1024u, 1025u, 1030u, 1040u, 1100u, 2000u}) {
    for (const bool quoted : {false, true}) {
      rows.push_back({quoted ? "20 quoted fields" : "20 plain fields",
                      fields(20, n, quoted) + "\r\n" + fields(20, 3, quoted) + "\r\n", 20, false});
    }
  }
  rows.push_back({"5 plain fields of 5000", fields(5, 5000, false) + "\r\nend\r\n", 5, false});
  rows.push_back({"5 quoted fields of 5000", fields(5, 5000, true) + "\r\nend\r\n", 5, false});
  rows.push_back({"1 field of 30000", std::string(30000, 'x') + "\r\nend\r\n", 1, false});
  rows.push_back({"1 field of 30000, no line end", std::string(30000, 'x'), 1, false});
  // The quote opens 100 characters before the cut and closes 900 after it.
  rows.push_back({"a quote open across the cut",
                  std::string(kMaxLineLength - 100, 'p') + ",\"" + std::string(1000, 'q') +
                      "\",after,\"\"\"doubled\"\"\"\r\nend\r\n",
                  3, false});
  // The cut in the middle of a 64-byte block of the line, with the index words of 20 fields.
  rows.push_back({"20 fields, the cut inside a block",
                  fields(19, 64, false) + "," + std::string(30000, 'z') + "\r\n", 20, false});
  rows.push_back(
      {"a line of commas past the cut", std::string(30000, ',') + "\r\nx,y\r\n", 20, false});
  rows.push_back({"labels of 2000 characters",
                  fields(10, 2000, true) + "\r\n" + fields(10, 2000, false) + "\r\n", 10, true});
  // Twenty labels of 2000 do not fit one line: the first 10 and the start of the 11th are the
  // labels, the rest of the line is the first data line.
  rows.push_back({"labels past the cut",
                  fields(20, 2000, false) + "\r\n" + fields(20, 5, false) + "\r\n", 11, true});
  return rows;
}

// The lines the reader gives for source: each line of text, with its line end, cut into
// pieces of kMaxLineLength characters; the line end stays with the last piece. The rows keep
// the line end away from the cut, where the reader has rules of its own.
std::vector<std::string> linesOf(const std::string& source) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < source.size();) {
    std::size_t end = source.find("\r\n", at);
    end = end == std::string::npos ? source.size() : end;
    const std::string text = source.substr(at, end - at);
    at = std::min(end + 2, source.size());
    std::size_t from = 0;
    for (; text.size() - from > kMaxLineLength; from += kMaxLineLength) {
      lines.push_back(text.substr(from, kMaxLineLength));
    }
    EXPECT_LE(text.size() - from + 2, kMaxLineLength) << "a line end at the cut";
    lines.push_back(text.substr(from));
  }
  return lines;
}

// The first fieldCount cells of a line by the field rules.
Row cellsOf(const std::string& line, std::size_t fieldCount) {
  std::vector<char> copy(line.begin(), line.end());
  copy.push_back('\0');
  std::vector<const char*> cells(fieldCount);
  quillet::convert::splitRecord(copy.data(), cells);
  return Row(cells.begin(), cells.end());
}

class LongLineConversion : public ConversionTest {};

TEST_F(LongLineConversion, EachPieceOfTheCutIsARecordOfItsFields) {
  for (const LongLines& c : longLines()) {
    SCOPED_TRACE(c.what + (" of " + std::to_string(c.source.size())));
    options = quillet::test::conversionOptions(outputPath);
    const std::vector<std::string> lines = linesOf(c.source);
    ExpectedConversion e;
    auto data = lines.begin();
    if (c.firstLineLabels) {
      options.firstLineHasLabels = 1;
      e.labels = cellsOf(*data++, c.fieldCount);
    } else {
      for (std::size_t i = 0; i < c.fieldCount; ++i) {
        std::string label = "C";
        label += std::to_string(i + 1);
        quillet::test::setSlot(options.fieldLabels[i], label);
        e.labels.push_back(label);
      }
    }
    for (; data != lines.end(); ++data) e.rows.push_back(cellsOf(*data, c.fieldCount));
    ASSERT_GT(e.rows.size(), 0u);
    ASSERT_EQ(convert(c.source), 0);
    EXPECT_EQ(output(), quillet::test::expectedBytes(e));
  }
}

}  // namespace
