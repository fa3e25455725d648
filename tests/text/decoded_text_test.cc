// The decoded text of a source: ASCII runs are copied without the system's converter, so the
// text must be exactly what the converter makes of the whole, wherever the pieces are cut, and
// a failure must be found at the same offset.
#include "text/decoded_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/character_set.h"
#include "text/byte_source.h"

namespace {

namespace text = quillet::text;
namespace platform = quillet::platform;

// The whole text DecodedText gives for bytes in set, read in pieces of pieceSize bytes.
std::string decoded(const std::string& bytes, const platform::CharacterSet& set,
                    std::size_t pieceSize, bool& failed) {
  text::MemoryBytes source(bytes);
  text::SourceCoding coding;
  coding.source = &set;
  coding.textSet = &platform::utf8Set();
  text::DecodedText reader(source, coding, pieceSize);
  std::string out;
  for (std::string_view piece = reader.next(); !piece.empty(); piece = reader.next()) out += piece;
  failed = reader.problem().has_value();
  return out;
}

std::string utf16(const std::u16string& units, bool le) {
  std::string bytes;
  for (const char16_t u : units) {
    const char low = static_cast<char>(u & 0xFF), high = static_cast<char>(u >> 8);
    bytes += le ? low : high;
    bytes += le ? high : low;
  }
  return bytes;
}

TEST(DecodedText, AsciiRunsGiveWhatTheConverterGivesForTheWhole) {
  struct Case {
    const char* what;
    const platform::CharacterSet& set;
    std::string bytes;
  };
  const std::u16string mixed =
      u"Name,City\r\nAnn,K\u00F6ln\r\n\u0141\u00F3d\u017A,x\r\n\U0001F600 and more ASCII text "
      u"that runs past sixteen bytes\r\n\u00E9";
  const Case cases[] = {
      {"UTF-16LE", platform::utf16LeSet(), utf16(mixed, true)},
      {"UTF-16BE", platform::utf16BeSet(), utf16(mixed, false)},
      {"Windows-1252", platform::windows1252Set(),
       "Name,City\r\nAnn,K\xF6ln\r\nlong ASCII text past sixteen bytes \xE9\xE8\r\n"},
      {"Windows-1250", *platform::findCharacterSet("Windows-1250"),
       "\xA3\xF3\x9F, ASCII in between that runs on for a while, \xB3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const platform::Converted whole = platform::decodeToUtf8(c.set, c.bytes);
    ASSERT_TRUE(whole.complete());
    for (const std::size_t piece :
         {std::size_t{1}, std::size_t{3}, std::size_t{7}, std::size_t{17}, c.bytes.size()}) {
      SCOPED_TRACE(piece);
      bool failed = false;
      EXPECT_EQ(decoded(c.bytes, c.set, piece, failed), whole.bytes);
      EXPECT_FALSE(failed);
    }
  }
}

// ASCII is copied in steps of many units: a character outside ASCII at any place of a step,
// and a text that ends at any place of one, must leave the text as the converter gives it.
TEST(DecodedText, OtherCharactersAnywhereInALongAsciiRunAreKept) {
  struct Case {
    const platform::CharacterSet& set;
    std::u16string other;  // a character outside ASCII
  };
  const Case cases[] = {{platform::utf16LeSet(), u"\u00E9"},
                        {platform::utf16BeSet(), u"\u0141"},
                        {platform::utf16LeSet(), u"\U0001F600"},
                        {platform::windows1252Set(), u"\u00E9"}};
  std::u16string ascii;
  for (int i = 0; ascii.size() < 150; ++i)
    ascii += i % 5 == 0 ? u'\n' : static_cast<char16_t>('a' + i % 26);
  // Windows-1252 holds only the e with an acute accent of those.
  const auto encoded = [](const std::u16string& units, const platform::CharacterSet& set) {
    if (&set != &platform::windows1252Set()) return utf16(units, &set == &platform::utf16LeSet());
    std::string bytes;
    for (const char16_t u : units) bytes += u == u'\u00E9' ? '\xE9' : static_cast<char>(u);
    return bytes;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set.name);
    for (std::size_t at = 0; at <= 80; ++at) {
      SCOPED_TRACE(at);
      // The character within the run, and the run alone, ending there.
      for (const std::u16string& units :
           {ascii.substr(0, at) + c.other + ascii.substr(at), ascii.substr(0, at)}) {
        const std::string bytes = encoded(units, c.set);
        const platform::Converted whole = platform::decodeToUtf8(c.set, bytes);
        ASSERT_TRUE(whole.complete());
        for (const std::size_t piece : {bytes.size() + 1, std::size_t{64}}) {
          bool failed = false;
          EXPECT_EQ(decoded(bytes, c.set, piece, failed), whole.bytes);
          EXPECT_FALSE(failed);
        }
      }
      // A lone surrogate there instead: the failure names the line it stands on.
      if (&c.set == &platform::windows1252Set()) continue;
      const std::u16string head = ascii.substr(0, at);
      const std::string bytes = encoded(head + u"\xDC00" + ascii.substr(at), c.set);
      text::MemoryBytes source(bytes);
      text::SourceCoding coding;
      coding.source = &c.set;
      coding.textSet = &platform::utf8Set();
      text::DecodedText reader(source, coding, bytes.size());
      while (!reader.next().empty()) {
      }
      ASSERT_TRUE(reader.problem());
      const auto line = std::count(head.begin(), head.end(), u'\n') + 1;
      EXPECT_NE(reader.problem()->find("(line " + std::to_string(line) + ")"), std::string::npos)
          << *reader.problem();
    }
  }
}

TEST(DecodedText, BytesOfNoCharacterStopItWhereTheConverterStops) {
  // A lone low surrogate after a long ASCII run, and an odd byte at the end.
  const std::string lone = utf16(u"plain ASCII text, then \xDC00 here", true);
  const std::string odd = utf16(u"ASCII", true) + "A";
  for (const std::string& bytes : {lone, odd}) {
    bool failed = false;
    const std::string text = decoded(bytes, platform::utf16LeSet(), 64 * 1024, failed);
    EXPECT_TRUE(failed);
    const platform::Converted whole = platform::decodeToUtf8(platform::utf16LeSet(), bytes);
    EXPECT_EQ(text, whole.bytes.substr(0, text.size()));
  }

  // The failure names its line: every line feed before it counts, however the text is read,
  // in runs of ASCII long and short.
  std::u16string lines;
  std::string bytes1252;
  for (int i = 0; i < 400; ++i) {
    lines += u"row,with,some cells\n";
    bytes1252 += i % 7 == 0 ? "r\xF6w,\n" : "row,with,some cells\n";
  }
  struct Case {
    const platform::CharacterSet& set;
    std::string bytes;
  };
  const Case cases[] = {{platform::utf16LeSet(), utf16(lines + u"x,\xDC00", true)},
                        {platform::utf16BeSet(), utf16(lines + u"x,\xDC00", false)},
                        {platform::windows1252Set(), bytes1252 + "x,\x81"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set.name);
    for (const std::size_t piece : {std::size_t{5}, std::size_t{64}, c.bytes.size()}) {
      SCOPED_TRACE(piece);
      text::MemoryBytes source(c.bytes);
      text::SourceCoding coding;
      coding.source = &c.set;
      coding.textSet = &platform::utf8Set();
      text::DecodedText reader(source, coding, piece);
      while (!reader.next().empty()) {
      }
      ASSERT_TRUE(reader.problem());
      EXPECT_NE(reader.problem()->find("(line 401)"), std::string::npos) << *reader.problem();
    }
  }
}

}  // namespace
