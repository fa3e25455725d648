#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "convert/compose/composed_line.h"
#include "convert/compose/line_record.h"
#include "convert/compose/record_room.h"
#include "convert/scan/fields.h"
#include "convert/scan/read_line.h"
#include "platform/buffered_file.h"
#include "tests/block_boundaries/block_edge_lines.h"
#include "tests/block_boundaries/record_by_rule.h"
#include "tests/support/scratch_dir.h"

namespace {

using quillet::convert::kMaxLineLength;
using quillet::platform::BufferedReader;
using quillet::platform::File;

struct Composed {
  std::string line;  // as the source holds it, line end included
  std::string record;
  bool blank;
  bool operator==(const Composed&) const = default;
};

void PrintTo(const Composed& c, std::ostream* os) {
  *os << testing::PrintToString(c.line) << (c.blank ? " blank" : "") << " record "
      << testing::PrintToString(c.record);
}

struct Walk {
  std::vector<Composed> lines;
  std::size_t taken = 0;        // lines composed in one scan
  std::size_t takenQuoted = 0;  // of those, lines with a quote
};

// Every line of the source at path (whose bytes are content) with its record of fieldCount
// fields: composed in one scan where takeComposedLine takes the line, else (and always, when
// fused is false) read with nextLineText and split by the field rules. Blocks with dropped quotes
// are composed the way how says.
Walk composedLines(const std::string& path, const std::string& content, std::size_t fieldCount,
                   bool fused,
                   quillet::convert::QuotedBlocks how = quillet::convert::fastestQuotedBlocks()) {
  BufferedReader source(File::openRead(path.c_str()));
  EXPECT_TRUE(source.isOpen());
  std::vector<char> buffer(quillet::convert::kLineBufferSize);
  std::vector<char> record(quillet::convert::kLineRecordRoom);
  Walk walk;
  for (;;) {
    const auto before = static_cast<std::size_t>(source.position());
    Composed seen;
    std::optional<quillet::convert::ComposedLine> composed;
    if (fused) {
      composed = quillet::convert::takeComposedLine(source, fieldCount, record.data(), how);
    }
    if (composed) {
      seen.record.assign(record.data(), composed->size);
      seen.blank = composed->blank;
    } else {
      const std::optional<std::string_view> text = quillet::convert::nextLineText(buffer, source);
      if (!text) break;
      seen.record = quillet::test::recordByRule(std::string(*text), fieldCount);
      seen.blank = quillet::convert::isBlankLine(*text);
    }
    seen.line = content.substr(before, static_cast<std::size_t>(source.position()) - before);
    if (composed) {
      ++walk.taken;
      if (seen.line.find('"') != std::string::npos) ++walk.takenQuoted;
    }
    walk.lines.push_back(std::move(seen));
  }
  return walk;
}

// Both walks of content agree for every field count, and the one scan took lines with quotes
// and lines without.
void expectSameRecords(const std::string& content, quillet::convert::QuotedBlocks how =
                                                       quillet::convert::fastestQuotedBlocks()) {
  quillet::test::ScratchDir dir;
  const std::string path = dir.write("source.csv", content);
  for (const std::size_t fields : {0u, 1u, 2u, 7u, 20u}) {
    const Walk fused = composedLines(path, content, fields, true, how);
    const Walk byRule = composedLines(path, content, fields, false);
    ASSERT_EQ(fused.lines.size(), byRule.lines.size()) << fields << " fields";
    for (std::size_t i = 0; i < fused.lines.size(); ++i) {
      ASSERT_EQ(fused.lines[i], byRule.lines[i]) << "line " << i << " with " << fields << " fields";
    }
    EXPECT_GT(fused.takenQuoted, 0u) << "no line with quotes was taken in one scan";
    EXPECT_GT(fused.taken, fused.takenQuoted) << "no line without quotes was taken in one scan";
  }
}

// Fillers that keep to the simple pattern of quotes, and pieces that do or do not, from line
// ends and zero bytes to stray and unclosed quotes.
const std::string kFillers[] = {"ab,cd,,e",
                                "\"a,b\",\"c\"\"d\",",
                                "\"\"\"x\"\"\",,\"\",",
                                "\"long, quoted field with no end",
                                std::string(150, 'w') + ",",
                                "\"" + std::string(150, 'q') + "\","};
const std::string kPieces[] = {
    ",",        "\"",     "\"\"",       "\",",       "\"\",",
    "\",\"",    "\"x\"y", "a\"b",       "\"\"\"\"",  ",\"a,b\",",
    "\r\n",     "\n",     "\r",         "\r\r\n",    std::string(1, '\0'),
    "\xAC\xFF", ",,,,",   "\",\r\n,\"", "\"\r\n\"x", "\"" + std::string(140, 'y')};

// Each piece at and around 32- and 64-byte boundaries from a line's start, after fillers of
// plain fields, quoted fields with commas and doubled quotes, a quoted field left open and long
// fields whose blocks hold text alone; the lines run through several of the reader's 256 KiB
// buffers.
TEST(ComposedLines, GiveTheRecordsOfSplittingAtEveryBoundary) {
  std::string content;
  for (const std::size_t boundary : {32u, 64u, 96u, 128u, 192u, 256u}) {
    for (std::size_t offset = boundary - 4; offset <= boundary + 4; ++offset) {
      for (const std::string& filler : kFillers) {
        for (const std::string& piece : kPieces) {
          std::string line;
          while (line.size() < offset) line += filler;
          line.resize(offset);
          content += line + piece + filler + "\r\n";
        }
      }
    }
  }
  ASSERT_GT(content.size(), 2 * BufferedReader::kBufferSize);
  expectSameRecords(content);
}

// Random lines of every shape, blank ones and lines at and past the line limit among them, with
// their ends on and around 32- and 64-byte boundaries and the reader's buffers'.
TEST(ComposedLines, GiveTheRecordsOfSplittingForLinesOfEveryShape) {
  std::mt19937 random(41);
  std::string content;
  while (content.size() < 4 * BufferedReader::kBufferSize) {
    const std::size_t boundary = 32 * (1 + random() % 6);
    std::string line(boundary - 4 + random() % 8, 'x');
    for (char& c : line) c = "ab,,,"[random() % 5];
    if (random() % 3 == 0) {
      std::string quoted = "\"";
      while (quoted.size() < line.size()) quoted += "ab,\"\"\","[random() % 6];
      line = quoted.substr(0, line.size() - 1) + "\"";
    }
    if (random() % 5 == 0) line = std::string(line.size(), ',');
    if (random() % 4 == 0)
      line.insert(random() % line.size(), kPieces[random() % std::size(kPieces)]);
    if (random() % 80 == 0) line = std::string(kMaxLineLength - 4 + random() % 8, 'L');
    content += line + "\r\n";
  }
  content += "\"last\",without its end";
  expectSameRecords(content);
}

// A block of text alone after another is copied whole without its masks: quotes at a block's end
// before it still decide the fields.
TEST(ComposedLines, GiveTheRecordsOfSplittingForTextAloneAfterAQuote) {
  expectSameRecords(quillet::test::textAloneAfterQuotes());
}

// A line is composed in one scan only while the reader's buffer holds 80 bytes from each of its
// blocks' starts, as the copies of 16 bytes read past a block's end: lines of several lengths end
// at and just before the ends of full 256 KiB buffers, where reading further would leave the
// buffer.
TEST(ComposedLines, GiveTheRecordsOfSplittingAtTheEndsOfTheReadersBuffers) {
  const std::string pattern = "\"ab,\"\"c\",de,";
  std::string content;
  std::size_t buffers = 0;
  for (const std::size_t shift : {0u, 1u, 2u, 8u, 15u, 16u, 17u, 40u}) {
    for (const std::size_t length : {63u, 64u, 65u, 100u, 127u, 128u, 129u, 150u}) {
      // Quoted lines of 100 bytes and a plain one, then the line that ends shift bytes before the
      // buffer's end, and shift bytes of the next line.
      const std::size_t end = ++buffers * BufferedReader::kBufferSize - shift;
      const std::size_t lastStart = end - length - 2;
      while (lastStart - content.size() >= 100 + 10) {
        content.append(1, '"').append(96, 'f').append("\"\r\n");
      }
      content.append(lastStart - content.size() - 2, 'g').append("\r\n");
      std::string line;
      while (line.size() < length) line += pattern;
      line.resize(length);
      content += line + "\r\n";
      content += std::string(shift, 'h');
    }
  }
  content += "\r\n";
  expectSameRecords(content);
}

// The ways of composing blocks with dropped quotes, each where this processor runs it: quotes
// doubled, opening, closing and around delimiters, and delimiters one to several in a piece,
// at every byte of the first two 64-byte blocks (every byte of eight 16-byte pieces), with the
// line's end after it at every place of a block too. Every way writes the rule's records.
TEST(ComposedLines, GiveTheRecordsOfSplittingInEveryWayOfComposingQuotedBlocks) {
  using quillet::convert::QuotedBlocks;
  const std::string kQuotedPieces[] = {"\"\"",     "\",\"",         "\"\",\"\"", "\"\"\",\"",
                                       "\",\"\"",  "\",,\"",        "\",,,,\"",  "\",\"\",\"",
                                       "\"\"\"\"", "\"\"\",\"\"\"", ",",         "\",x,\""};
  std::string content;
  for (std::size_t at = 1; at < 130; ++at) {
    for (const std::string& piece : kQuotedPieces) {
      // The piece at byte at, inside a quoted field; the quoted fields after it end the line
      // at a place that moves through a block with at.
      content.append(1, '"').append(at - 1, 'a').append(piece).append("b\",\"c");
      content.append(at % 64, 'd').append("\"\r\nplain,line\r\n");
    }
  }
  for (const QuotedBlocks how :
       {QuotedBlocks::kEvents, QuotedBlocks::kShuffled, QuotedBlocks::kCompressed}) {
    if (!quillet::convert::runsQuotedBlocks(how)) continue;
    SCOPED_TRACE(static_cast<int>(how));
    expectSameRecords(content, how);
  }
}

// Each byte that matters to a scan at every place of the first two 64-byte blocks of lines
// whose text ends around those blocks' ends (specialBytesAtEveryPlace): every way of composing,
// the whole line walks among them, writes the rule's records and leaves the lines it cannot take.
TEST(ComposedLines, GiveTheRecordsOfSplittingWithEachSpecialByteAtEveryPlaceOfABlock) {
  using quillet::convert::QuotedBlocks;
  const std::string content = quillet::test::specialBytesAtEveryPlace();
  for (const QuotedBlocks how :
       {QuotedBlocks::kEvents, QuotedBlocks::kShuffled, QuotedBlocks::kCompressed}) {
    if (!quillet::convert::runsQuotedBlocks(how)) continue;
    SCOPED_TRACE(static_cast<int>(how));
    expectSameRecords(content, how);
  }
}

// Blocks without quotes in every way of composing, both for lines taken in one scan and for
// lines composed from their text: delimiters one to many in a piece, at every byte of the
// first two 64-byte blocks, the line's end after them at every place of a block, and lines
// with more fields than are wanted, so that the last wanted field ends inside a block.
TEST(ComposedLines, GiveTheRecordsOfSplittingInEveryWayOfComposingPlainBlocks) {
  using quillet::convert::QuotedBlocks;
  const std::string kPlainPieces[] = {",", ",,", ",x,", ",,,,,,,,",
                                      "a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t,u,v"};
  std::string content = "\"quoted\",line\r\n";
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < 130; ++at) {
    for (const std::string& piece : kPlainPieces) {
      lines.push_back(std::string(at, 'a') + piece + std::string(at % 67, 'd'));
      content += lines.back() + "\r\n";
    }
  }
  for (const QuotedBlocks how :
       {QuotedBlocks::kEvents, QuotedBlocks::kShuffled, QuotedBlocks::kCompressed}) {
    if (!quillet::convert::runsQuotedBlocks(how)) continue;
    SCOPED_TRACE(static_cast<int>(how));
    expectSameRecords(content, how);
    for (const std::string& line : lines) {
      for (const std::size_t fields : {0u, 1u, 2u, 7u, 20u}) {
        std::vector<char> out(quillet::convert::lineRecordBound(line.size()));
        const std::size_t size = quillet::convert::composeLineRecord(line, fields, out.data(), how);
        ASSERT_EQ(std::string(out.data(), size), quillet::test::recordByRule(line, fields))
            << testing::PrintToString(line) << " with " << fields << " fields";
      }
    }
  }
}

}  // namespace
