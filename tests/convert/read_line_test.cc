/*
 * Writes source files, reads them back through readLine and compares the lines with those
 * expected. Only "\r\n" ends a line, and a line past kMaxLineLength comes in pieces, so many cases
 * sit right at that cut, where a line end may be read without being stored. The fixture's read
 * calls readLine until it gives null and follows the source's position, so lost input shows;
 * readStripped also passes each line through stripLineEnd, which has tests of its own at the end.
 */
#include "convert/scan/read_line.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/buffered_file.h"
#include "tests/support/scratch_dir.h"

namespace {

using quillet::convert::kLineBufferSize;
using quillet::convert::kMaxLineLength;
using quillet::convert::readLine;
using quillet::platform::BufferedReader;
using quillet::platform::File;

// Every line readLine gives for a file holding content, as stored (line end included) up to
// its terminating zero; each line's length is checked against the characters read.
class Lines : public ::testing::Test {
 protected:
  std::vector<std::string> read(const std::string& content) {
    BufferedReader source(File::openRead(dir.write("source.csv", content).c_str()));
    EXPECT_TRUE(source.isOpen());
    std::vector<std::string> lines;
    std::int64_t before = source.position();
    while (char* line = readLine(buffer, source)) {
      EXPECT_EQ(line, buffer.data());
      // Copied at once, because the next readLine writes into the same buffer.
      lines.emplace_back(line);
      const std::int64_t after = source.position();
      EXPECT_LE(lines.back().size(), kMaxLineLength);
      // The position may move further than the stored text is long: for kMaxLineLength letters and
      // "\r\n", the line end is read but not stored, so it moves by 2 more.
      EXPECT_GE(after - before, static_cast<std::int64_t>(lines.back().size()));
      before = after;
    }
    EXPECT_EQ(before, static_cast<std::int64_t>(content.size())) << "every byte was read";
    return lines;
  }

  std::vector<std::string> readStripped(const std::string& content) {
    std::vector<std::string> lines = read(content);
    // stripLineEnd gives a view into line itself, so a new string is built from it before line is
    // assigned.
    for (std::string& line : lines) line = std::string(quillet::convert::stripLineEnd(line.data()));
    return lines;
  }

  quillet::test::ScratchDir dir;
  std::array<char, kLineBufferSize> buffer{};
};

// The letters run on in order, so a character lost or repeated at a cut changes the text from
// there on.
std::string letters(std::size_t n, char first = 'a') {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(first + i % 26);
  return s;
}

std::string concatenated(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line;
  return all;
}

TEST_F(Lines, OnlyCarriageReturnLineFeedEndsALine) {
  struct Case {
    std::string content;
    std::vector<std::string> lines;
  };
  // A carriage return or line feed alone is ordinary text, the last line needs no line end, and an
  // empty file gives no line at all.
  const Case cases[] = {
      {"", {}},
      {"a,b\r\nc,d\r\n", {"a,b\r\n", "c,d\r\n"}},
      {"a,b\r\nlast", {"a,b\r\n", "last"}},
      {"one\ntwo\nthree\n", {"one\ntwo\nthree\n"}},
      {"one\rtwo\r", {"one\rtwo\r"}},
      {"\n\r\n", {"\n\r\n"}},
      {"a\r\r\nb\n\r\n", {"a\r\r\n", "b\n\r\n"}},
      {"\r\n\r\n", {"\r\n", "\r\n"}},
      {"\r", {"\r"}},
      {"x", {"x"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(read(c.content), c.lines) << testing::PrintToString(c.content);
}

TEST_F(Lines, AZeroByteIsStoredButEndsTheText) {
  const std::string content("a\0b\r\nc", 6);
  BufferedReader source(File::openRead(dir.write("source.csv", content).c_str()));
  ASSERT_NE(readLine(buffer, source), nullptr);
  // Compared by length: the five bytes of the line, then the terminating zero. A plain C string
  // would end after "a" and hide the rest.
  EXPECT_EQ(std::string(buffer.data(), 6), std::string("a\0b\r\n\0", 6));
  EXPECT_EQ(quillet::convert::stripLineEnd(buffer.data()), "a");
  ASSERT_NE(readLine(buffer, source), nullptr);
  EXPECT_STREQ(buffer.data(), "c");
  EXPECT_EQ(readLine(buffer, source), nullptr);
}

TEST_F(Lines, ABufferOfSizeZeroGivesNoneAndReadsNothing) {
  BufferedReader source(File::openRead(dir.write("source.csv", "ab\r\n").c_str()));
  EXPECT_EQ(readLine(std::span<char>(buffer.data(), 0), source), nullptr);
  // Nothing was taken from the source, so the next call with a real buffer still gets the whole
  // line.
  EXPECT_EQ(source.position(), 0);
  ASSERT_NE(readLine(buffer, source), nullptr);
  EXPECT_STREQ(buffer.data(), "ab\r\n");
}

TEST_F(Lines, AClosedSourceGivesNone) {
  BufferedReader closed;
  EXPECT_EQ(readLine(buffer, closed), nullptr);
}

TEST_F(Lines, ALongLineIsCutIntoFullPiecesWithoutLosingACharacter) {
  // With its line end the line has 2 * kMaxLineLength + 102 characters: two full pieces, then 100
  // letters and "\r\n".
  const std::string body = letters(2 * kMaxLineLength + 100);
  const std::vector<std::string> lines = read(body + "\r\nnext\r\n");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].size(), kMaxLineLength);
  EXPECT_EQ(lines[1].size(), kMaxLineLength);
  EXPECT_EQ(lines[2], body.substr(2 * kMaxLineLength) + "\r\n");
  EXPECT_EQ(lines[3], "next\r\n");
  EXPECT_EQ(concatenated(lines), body + "\r\nnext\r\n");
  EXPECT_EQ(read(letters(kMaxLineLength + 1)).size(), 2u) << "no line end at all";
}

TEST_F(Lines, BareLineFeedsMakeOneLineCutIntoPieces) {
  std::string content;
  while (content.size() < kMaxLineLength + 50) content += "row,of,text\n";
  // Each text added has 12 characters, so the content passes the cut by 50 to 61 characters and
  // gives exactly one more piece.
  const std::vector<std::string> lines = read(content);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), kMaxLineLength);
  EXPECT_EQ(concatenated(lines), content);
}

// A line that fills the buffer exactly with or without its line end's carriage return gives one
// record: its line end is neither glued to the next line nor turned into an empty line.
TEST_F(Lines, ALineEndRightAtTheCutStaysWithItsLine) {
  struct Case {
    std::size_t length;             // characters before the line end
    std::vector<std::size_t> rows;  // lengths of the stripped lines before "next"
  };
  const Case cases[] = {
      {kMaxLineLength - 2, {kMaxLineLength - 2}},  // line end fits whole
      {kMaxLineLength - 1, {kMaxLineLength - 1}},  // only its carriage return fits
      {kMaxLineLength, {kMaxLineLength}},          // nothing of it fits
      {kMaxLineLength + 1, {kMaxLineLength, 1}},   // a true cut, then the line end
  };
  for (const Case& c : cases) {
    const std::string body = letters(c.length);
    // With "next" behind it, a line end left over would show at the front of that line; with
    // nothing behind it, as an extra empty line.
    for (const std::string& after : {std::string("next\r\n"), std::string()}) {
      const std::vector<std::string> lines = readStripped(body + "\r\n" + after);
      std::vector<std::string> expected;
      std::size_t at = 0;
      // The pieces are cut from body one after another: for kMaxLineLength + 1 the second piece is
      // its last letter alone.
      for (std::size_t n : c.rows) {
        expected.push_back(body.substr(at, n));
        at += n;
      }
      if (!after.empty()) expected.push_back("next");
      EXPECT_EQ(lines, expected) << c.length << " characters, then \"" << after << '"';
    }
  }
}

TEST_F(Lines, AFullLineKeepsWhatIsNotItsLineEndForTheNextLine) {
  const std::string full = letters(kMaxLineLength);
  const std::string almost = letters(kMaxLineLength - 1);
  struct Case {
    std::string content;
    std::vector<std::string> lines;
  };
  // Behind a full line only a line end is dropped. In almost + "\rX" the carriage return is the
  // last character that fits, and X, being no line feed, opens the next line.
  const Case cases[] = {
      {full + "\rX\r\n", {full, "\rX\r\n"}},
      {full + "\r", {full, "\r"}},
      {full + "\n\r\n", {full, "\n\r\n"}},
      {almost + "\rX\r\n", {almost + "\r", "X\r\n"}},
      {almost + "\r\r\n", {almost + "\r"}},  // a stored carriage return, then the line end
      {almost + "\r\r\nnext", {almost + "\r", "next"}},
  };
  for (const Case& c : cases) {
    // The message leaves out the long run of letters and shows only the characters around the cut.
    EXPECT_EQ(read(c.content), c.lines) << testing::PrintToString(c.content.substr(almost.size()));
  }
}

// The look past a full line may cross the end of the reader's own buffer; what it does not
// consume must still come back whole.
TEST_F(Lines, LookingPastAFullLineWorksAcrossTheReadersBuffer) {
  const std::string full = letters(kMaxLineLength, 'A');
  for (const std::string& tail :
       {std::string("\rY\r\n"), std::string("\r\n"), std::string("Z\r\n")}) {
    for (std::size_t shift = 0; shift < 4; ++shift) {
      // Short lines so that the character after the full line falls near the buffer's end.
      std::string prefix;
      // The full line ends shift characters before offset kBufferSize. With shift 1 the "\r" of a
      // tail is the last character before that offset and the one after it the first beyond, so
      // the look ahead spans both sides.
      const std::size_t target = BufferedReader::kBufferSize - kMaxLineLength - shift;
      while (prefix.size() + 14 <= target) prefix += "0123456789\r\n";
      // The loop stops with 2 to 13 characters to go, so this last short line gets 0 to 11 letters
      // and its line end, and the unsigned subtraction cannot wrap.
      prefix += std::string(target - prefix.size() - 2, 'p') + "\r\n";
      ASSERT_EQ(prefix.size() + full.size() + shift, BufferedReader::kBufferSize);
      const std::string content = prefix + full + tail + "end\r\n";
      const std::vector<std::string> lines = read(content);
      ASSERT_GE(lines.size(), 3u);
      const std::string& last = lines.back();
      EXPECT_EQ(last, "end\r\n");
      // A tail of "\r\n" is dropped with the full line, leaving only "end" behind it; the other
      // tails are a line of their own in between.
      const std::string& fullLine = lines[lines.size() - (tail == "\r\n" ? 2 : 3)];
      EXPECT_EQ(fullLine, full) << "shift " << shift;
      if (tail == "\r\n") {
        EXPECT_EQ(concatenated(lines), prefix + full + "end\r\n");
      } else {
        EXPECT_EQ(lines[lines.size() - 2], tail) << "shift " << shift;
        EXPECT_EQ(concatenated(lines), content);
      }
    }
  }
}

TEST(StripLineEnd, RemovesOneLineEndCharacterThenACarriageReturn) {
  struct Case {
    std::string line;
    std::string text;
  };
  // "a\r\r" loses one carriage return as the line end character and the other as the one before
  // it; "a\n\r" loses only the last character, since a line feed is left before it.
  const Case cases[] = {
      {"a,b\r\n", "a,b"}, {"a\n", "a"},         {"a\r", "a"},         {"a\r\r", "a"},
      {"a\n\n", "a\n"},   {"a\r\r\n", "a\r"},   {"a\n\r", "a\n"},     {"\r\n", ""},
      {"", ""},           {"no end", "no end"}, {"\r\n\r\n", "\r\n"}, {"a\rb", "a\rb"},
  };
  for (const Case& c : cases) {
    // A copy, because stripLineEnd works in place: it puts a zero where the text now ends, and the
    // view it gives starts at the line's first character.
    std::string line = c.line;
    const std::string_view text = quillet::convert::stripLineEnd(line.data());
    EXPECT_EQ(text, c.text) << testing::PrintToString(c.line);
    EXPECT_EQ(text.data(), line.data());
    EXPECT_EQ(text.data()[text.size()], '\0');
  }
}

TEST(StripLineEnd, StopsAtTheFirstZeroByte) {
  std::string line("ab\0cd\r\n", 7);
  EXPECT_EQ(quillet::convert::stripLineEnd(line.data()), "ab");
  EXPECT_EQ(line, std::string("ab\0cd\r\n", 7)) << "nothing after the zero is touched";
  // The text ends at the zero, so its last character is the carriage return, which goes; the line
  // feed behind the zero plays no part.
  std::string ending("x\r\0\n", 4);
  EXPECT_EQ(quillet::convert::stripLineEnd(ending.data()), "x");
}

}  // namespace
