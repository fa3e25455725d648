/*
 * Checks how one line of comma-separated text is split in place: takeField ends a field with a
 * zero inside the line and says where the next one starts, and splitRecord does the same for a
 * given number of cells. countUsedFields and isBlankLine look at a line without changing it.
 * Tables of short lines fix the edge cases, and random lines are compared with a simple reference
 * or with a walk over the fields. Because splitting rewrites the line, each pass that splits needs
 * a fresh copy of the text.
 */
#include "convert/scan/fields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using quillet::convert::Field;
using quillet::convert::takeField;

// A line in a heap block of exactly its size, so that reading past its zero is caught by the
// memory checkers.
class Line {
 public:
  // The text may hold zero bytes of its own, so it is copied by length, and the ending zero is
  // added behind it.
  explicit Line(std::string_view text) : size_(text.size() + 1), bytes_(new char[size_]) {
    std::memcpy(bytes_.get(), text.data(), text.size());
    bytes_[text.size()] = '\0';
  }
  char* data() { return bytes_.get(); }
  std::string bytes() const { return std::string(bytes_.get(), size_); }
  // The ending zero belongs to the block, so an empty field at the very end of the line still
  // counts as held.
  bool holds(const char* p) const { return p >= bytes_.get() && p < bytes_.get() + size_; }

 private:
  // Must stay declared before bytes_: members are initialized in this order, and the block's size
  // is read from size_.
  std::size_t size_;
  std::unique_ptr<char[]> bytes_;
};

struct Taken {
  std::string text;
  bool quoted;
  bool operator==(const Taken&) const = default;
};

// GoogleTest finds this by its name and argument type and uses it in failure messages;
// PrintToString shows control characters as escapes.
void PrintTo(const Taken& t, std::ostream* os) {
  *os << (t.quoted ? "quoted " : "plain ") << testing::PrintToString(t.text);
}

// Every field of line, walked as the conversion walks it.
std::vector<Taken> walk(Line& line) {
  // Rewrites the line as it goes, so a Line can be walked once. The texts are copied out, which
  // lets the result outlive the line.
  std::vector<Taken> fields;
  char* start = line.data();
  for (;;) {
    const Field field = takeField(start);
    // EXPECT rather than ASSERT, since ASSERT can be used only in functions that return void.
    EXPECT_TRUE(line.holds(field.text.data()));
    EXPECT_EQ(field.text.data()[field.text.size()], '\0') << "the text is ended in place";
    fields.push_back({std::string(field.text), field.quoted});
    // Tested before next is used, as the last field has no next one to go to.
    if (field.last()) return fields;
    EXPECT_TRUE(line.holds(field.next));
    start = field.next;
  }
}

Taken plain(std::string text) { return {std::move(text), false}; }
Taken quoted(std::string text) { return {std::move(text), true}; }

TEST(TakeField, SplitsLinesWithQuotesAndDelimiters) {
  struct Case {
    std::string line;
    std::vector<Taken> fields;
  };
  // After a closing quote one character is skipped, whatever it is. So "a"x,y gives a, then an
  // empty field before the comma, then y; and "a"xy gives a and y. A line that ends right after
  // the skipped character has no further field: "a,b", gives one field, while the unquoted a,b,
  // gives three. A quote that is not the first character of a field is plain text, and an unclosed
  // quoted field runs to the end of the line.
  const Case cases[] = {
      {"a,b,c", {plain("a"), plain("b"), plain("c")}},
      {"a,,c", {plain("a"), plain(""), plain("c")}},
      {"a,b,", {plain("a"), plain("b"), plain("")}},
      {R"("a,b",c)", {quoted("a,b"), plain("c")}},
      {R"("a,b",)", {quoted("a,b")}},
      {R"("a,b",,)", {quoted("a,b"), plain(""), plain("")}},
      {R"("say ""hi""")", {quoted(R"(say "hi")")}},
      {R"("""")", {quoted(R"(")")}},
      {R"("")", {quoted("")}},
      {R"(a"b,c)", {plain(R"(a"b)"), plain("c")}},
      {R"( a , "b")", {plain(" a "), plain(R"( "b")")}},
      {R"("a"x,y)", {quoted("a"), plain(""), plain("y")}},
      {R"("a,b)", {quoted("a,b")}},
      {"", {plain("")}},
      {",", {plain(""), plain("")}},
      {R"("a"x)", {quoted("a")}},
      {R"("a"xy)", {quoted("a"), plain("y")}},
      {R"("a""b",c,"d""""e",f)", {quoted(R"(a"b)"), plain("c"), quoted(R"(d""e)"), plain("f")}},
      {R"(x,"""a")", {plain("x"), quoted(R"("a)")}},
      {R"("a""b)", {quoted(R"(a"b)")}},
      {R"(""",x)", {quoted(R"(",x)")}},
      {"a\rb\n,c", {plain("a\rb\n"), plain("c")}},
  };
  for (const Case& c : cases) {
    Line line(c.line);
    EXPECT_EQ(walk(line), c.fields) << c.line;
  }
}

TEST(TakeField, AZeroByteEndsTheLine) {
  // The length of 8 is given because a view made from the literal alone would stop at the zero.
  // The quoted field is still open there, so it ends as an unclosed one and the comma behind the
  // zero is not seen.
  Line line(std::string_view("a,\"b\0,c\"", 8));
  EXPECT_EQ(walk(line), (std::vector<Taken>{plain("a"), quoted("b")}));
}

TEST(UnquoteField, GivesTheClosingQuoteAfterUndoubling) {
  Line line(R"("a""b""c",rest)");
  char* closing = quillet::convert::unquoteField(line.data() + 1);
  ASSERT_NE(closing, nullptr);
  // The closing quote stood at index 8; two quotes dropped before it bring it to 6. It is still a
  // quote in the bytes below: ending the field there is left to the caller.
  EXPECT_EQ(closing, line.data() + 6);
  EXPECT_EQ(line.bytes(), std::string("\"a\"b\"c\",rest\0\0\0", 15))
      << "the rest moved two places left; the places it left are zero";

  // Without a closing quote the result is null, but the doubled quote has been made single all the
  // same.
  Line open(R"("a""b)");
  EXPECT_EQ(quillet::convert::unquoteField(open.data() + 1), nullptr);
  EXPECT_EQ(open.bytes(), std::string("\"a\"b\0\0", 6));
}

// The in-place rules done literally: every doubled quote moves the rest of the line at once.
// The fields must come out the same, and the line's bytes must end up where these put them.
struct ReferenceField {
  // Points into the line, as next does; next is null after the last field.
  char* text;
  char* next;
  bool quoted;
};

ReferenceField referenceTake(char* start) {
  if (*start == '"') {
    char* text = start + 1;
    for (char* q = text;; ++q) {
      if (*q == '\0') return {text, nullptr, true};
      if (*q != '"') continue;
      if (q[1] == '"') {
        // Moves the rest of the line, its zero included, one place left over the first quote of
        // the pair. The ranges overlap, hence memmove. The quote now at q is the one to keep, and
        // the loop steps past it, so it cannot pair with a quote that follows.
        std::memmove(q, q + 1, std::strlen(q + 1) + 1);
        continue;
      }
      *q = '\0';
      // The order matters: when q[1] is the line's zero, q[2] may lie outside the block and must
      // not be read.
      const bool last = q[1] == '\0' || q[2] == '\0';
      return {text, last ? nullptr : q + 2, true};
    }
  }
  char* delimiter = std::strchr(start, ',');
  if (delimiter == nullptr) return {start, nullptr, false};
  *delimiter = '\0';
  // After a comma at the end of the line this points at the line's zero, so the next call gives
  // one more, empty field.
  return {start, delimiter + 1, false};
}

std::string randomLine(std::mt19937& random) {
  // Quotes fill three of the eight places and commas two, so that doubled, closing and unclosed
  // quotes come up often in lines of at most 24 characters.
  static constexpr char kAlphabet[] = {'"', '"', '"', ',', ',', 'a', 'b', ' '};
  std::uniform_int_distribution<std::size_t> length(0, 24);
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 1);
  std::string line(length(random), '\0');
  for (char& c : line) c = kAlphabet[pick(random)];
  return line;
}

TEST(TakeField, MovesTheLineExactlyAsUndoublingQuoteByQuoteWould) {
  // The fixed seed makes a failure come back on the next run.
  std::mt19937 random(20549);
  for (int round = 0; round < 4000; ++round) {
    const std::string text = randomLine(random);
    Line ours(text);
    Line reference(text);
    char* start = ours.data();
    char* referenceStart = reference.data();
    for (;;) {
      const Field field = takeField(start);
      const ReferenceField expected = referenceTake(referenceStart);
      ASSERT_EQ(field.text, std::string_view(expected.text)) << text;
      // The two lines lie in different blocks, so positions are compared as distances from each
      // start.
      ASSERT_EQ(field.text.data() - ours.data(), expected.text - reference.data()) << text;
      ASSERT_EQ(field.quoted, expected.quoted) << text;
      ASSERT_EQ(field.last(), expected.next == nullptr) << text;
      if (field.last()) break;
      ASSERT_EQ(field.next - ours.data(), expected.next - reference.data()) << text;
      start = field.next;
      referenceStart = expected.next;
    }
    // Catches what the fields do not show, such as bytes left behind after the end of the
    // shortened line.
    ASSERT_EQ(ours.bytes(), reference.bytes()) << text;
  }
}

TEST(TakeField, LongRunsOfQuotesComeOutWhole) {
  std::string allQuotes(20549, '"');
  Line line(allQuotes);
  const Field field = takeField(line.data());
  EXPECT_TRUE(field.quoted);
  EXPECT_TRUE(field.last()) << "the last quote has no partner and no closing quote follows";
  // The first quote opens the field; the other 20548 form 10274 pairs, each giving one quote.
  EXPECT_EQ(field.text, std::string(10274, '"'));
  // The opening quote and the 10274 kept ones fill indexes 0 to 10274; everything from 10275 on
  // must be zero.
  EXPECT_EQ(line.bytes().find_first_not_of('\0', 10275), std::string::npos);

  // One opening quote, 10000 pairs, then the closing quote and two plain fields, which have to
  // move 10000 places left.
  const std::string doubled = '"' + std::string(20000, '"') + "\",tail,end";
  Line fieldThenMore(doubled);
  std::vector<Taken> fields = walk(fieldThenMore);
  EXPECT_EQ(fields,
            (std::vector<Taken>{quoted(std::string(10000, '"')), plain("tail"), plain("end")}));
}

TEST(CountUsedFields, NumbersTheLastUsedField) {
  struct Case {
    const char* line;
    std::size_t used;
  };
  // The result is the number of the last field that is quoted or not empty, so empty fields before
  // it count too: ,a gives 2. A quoted field is used even when it is empty, as in ,,"" with 3, and
  // a space is content.
  const Case cases[] = {
      {"a,b,,", 2},    {",,", 0},        {R"("")", 1},    {"", 0},         {"a", 1},
      {",a", 2},       {R"(,,"")", 3},   {R"("a",)", 1},  {R"(a,"",)", 2}, {R"(,,")", 3},
      {" ", 1},        {R"("a"x,y)", 3}, {R"("a"x,)", 1}, {"a,b,c", 3},    {R"(,"x""y",,)", 2},
      {R"(""",x)", 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(quillet::convert::countUsedFields(c.line), c.used) << c.line;
}

TEST(CountUsedFields, LeavesTheLineAsItWas) {
  // Lines with doubled and unclosed quotes are among these, which takeField would rewrite.
  for (const char* text : {",a", R"("a""b",c)", R"(,"",)", R"("x)"}) {
    Line line(text);
    const std::string before = line.bytes();
    quillet::convert::countUsedFields(line.data());
    EXPECT_EQ(line.bytes(), before) << text;
  }
  Line line(",a");
  EXPECT_EQ(quillet::convert::countUsedFields(line.data()), 2u);
  EXPECT_FALSE(quillet::convert::isBlankLine(line.data()))
      << "the same line, tested after counting";
}

TEST(CountUsedFields, AgreesWithWalkingTheFields) {
  std::mt19937 random(7);
  for (int round = 0; round < 4000; ++round) {
    const std::string text = randomLine(random);
    Line line(text);
    std::size_t used = 0;
    std::size_t number = 0;
    for (const Taken& field : walk(line)) {
      ++number;
      // Takes the field's number instead of adding one, so that empty fields between used ones are
      // included.
      if (field.quoted || !field.text.empty()) used = number;
    }
    // Counts on the untouched text, as the walk has already rewritten the line.
    ASSERT_EQ(quillet::convert::countUsedFields(text.c_str()), used) << text;
  }
}

TEST(IsBlankLine, OnlyDelimitersAreBlank) {
  struct Case {
    std::string line;
    bool blank;
  };
  // Quotes, spaces and tabs all make a line not blank. The last row has an x behind a zero byte,
  // where the line has already ended.
  const Case cases[] = {
      {",,,", true},   {"", true},     {",", true},     {" ", false},
      {"\"\"", false}, {",,a", false}, {",\t,", false}, {std::string(",,\0x", 4), true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(quillet::convert::isBlankLine(c.line.c_str()), c.blank) << c.line;
}

std::vector<std::string> split(Line& line, std::size_t k) {
  // The number of cells tells splitRecord how many to fill. They start as null, which lies in no
  // line, so a cell left unset does not pass for an empty one.
  std::vector<const char*> cells(k, nullptr);
  quillet::convert::splitRecord(line.data(), cells);
  std::vector<std::string> texts;
  for (const char* cell : cells) {
    EXPECT_TRUE(line.holds(cell)) << "every cell is a piece of the line";
    texts.emplace_back(cell);
  }
  return texts;
}

TEST(SplitRecord, GivesExactlyTheCellsAskedFor) {
  using Cells = std::vector<std::string>;
  struct Case {
    const char* line;
    std::size_t k;
    Cells cells;
  };
  // A line with too few fields is filled up with empty cells, and fields beyond the number asked
  // for are dropped.
  const Case cases[] = {
      {"a", 3, {"a", "", ""}},           {R"("a")", 3, {"a", "", ""}},
      {"a,b,c,d", 3, {"a", "b", "c"}},   {"a,b,", 5, {"a", "b", "", "", ""}},
      {R"("a,b",)", 3, {"a,b", "", ""}}, {"", 2, {"", ""}},
      {R"("x""y",z)", 1, {R"(x"y)"}},
  };
  for (const Case& c : cases) {
    Line line(c.line);
    EXPECT_EQ(split(line, c.k), c.cells) << c.line << " into " << c.k;
  }
}

TEST(SplitRecord, EndsTheLastCellAtItsDelimiterAndLeavesTheRest) {
  Line line("a,b,c,d,\"e\"\"f\"");
  EXPECT_EQ(split(line, 3), (std::vector<std::string>{"a", "b", "c"}));
  // The comma after c has become a zero, while d and the doubled quotes behind it are as they
  // were: splitting stops after the third cell.
  EXPECT_EQ(line.bytes(), std::string("a\0b\0c\0d,\"e\"\"f\"\0", 15));
}

TEST(SplitRecord, WithNoCellsTheLineIsNotTouched) {
  Line line(R"("a""b",c)");
  const std::string before = line.bytes();
  quillet::convert::splitRecord(line.data(), {});
  EXPECT_EQ(line.bytes(), before);
}

TEST(SplitRecord, MatchesTheFieldsOfAWalk) {
  std::mt19937 random(3);
  for (int round = 0; round < 2000; ++round) {
    const std::string text = randomLine(random);
    Line walked(text);
    std::vector<std::string> fields;
    for (const Taken& field : walk(walked)) fields.push_back(field.text);
    for (std::size_t k = 1; k < 6; ++k) {
      // Each number of cells gets its own copy, since the split before it has put zeros into the
      // line.
      Line line(text);
      std::vector<std::string> expected(fields.begin(),
                                        fields.begin() + std::min(k, fields.size()));
      // Adds empty strings when the line has fewer fields than cells.
      expected.resize(k);
      ASSERT_EQ(split(line, k), expected) << text << " into " << k;
    }
  }
}

}  // namespace
