// Texts repeated to a terminal: no control character reaches it as it is, in the set the
// terminal reads, and nothing else is changed.
#include "text/escaped_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace text = quillet::text;
namespace platform = quillet::platform;

struct Case {
  const char* name;
  const char* set;
  // A std::string, because the first row's text holds a NUL, where a C string would end.
  std::string text;
  std::string shown;
};

TEST(EscapedTextTest, ControlsAreEscapedAsTheTerminalsSetReadsThem) {
  // In a broken UTF-8 sequence the bytes count singly: of \xED\xA0\x80 only the last lies in 0x80
  // to 0x9F, so the other two stay.
  const Case cases[] = {
      {"C0 controls: tab, carriage return and line feed by name, the others in hex", "UTF-8",
       std::string("a\tb\rc\nd\x1B[31me\x01") + '\0' + "f", "a\\tb\\rc\\nd\\x1B[31me\\x01\\x00f"},
      {"DEL", "UTF-8", "x\x7Fy", "x\\x7Fy"},
      {"C1 controls in UTF-8 by code point", "UTF-8",
       "\xC2\x9B"
       "2J\xC2\x85\xC2\x80\xC2\x9F",
       "\\u009B2J\\u0085\\u0080\\u009F"},
      {"letters of UTF-8 stay as they are, the first after the C1 controls too", "UTF-8",
       "K\xC3\xB6ln \xC2\xA0\xE2\x82\xAC \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x98\x80",
       "K\xC3\xB6ln \xC2\xA0\xE2\x82\xAC \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x98\x80"},
      {"a character whose last byte is 0x9B stays", "UTF-8", "\xE2\x80\x9B", "\xE2\x80\x9B"},
      {"a lone C1 byte is escaped, a lone letter of a single-byte set is not", "UTF-8",
       "\x9B[2J K\xF6ln", "\\x9B[2J K\xF6ln"},
      {"sequences cut short, overlong or a surrogate: their C1 bytes escaped", "UTF-8",
       "\xE2\x80 \xC0\x9B \xED\xA0\x80 \xC2", "\xE2\\x80 \xC0\\x9B \xED\xA0\\x80 \xC2"},
      {"a backslash stays as it is", "UTF-8", "a\\x1B", "a\\x1B"},
      {"a single-byte set: its bytes 0x80 to 0x9F escaped, its letters kept", "ISO-8859-1",
       "\x9B[2J\x85\xE9\xA0\x1B\x7F", "\\x9B[2J\\x85\xE9\xA0\\x1B\\x7F"},
      {"UTF-8's C1 control read as single bytes", "Windows-1252", "\xC2\x9B", "\xC2\\x9B"},
      {"a multi-byte set keeps the bytes of its characters", "Shift_JIS",
       "\x83N\x93\x8C\x8B\x9E\x1B\x7F", "\x83N\x93\x8C\x8B\x9E\\x1B\\x7F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const platform::CharacterSet* set = platform::findCharacterSet(c.set);
    // An unknown name ends the test here, before the pointer is dereferenced.
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(text::escaped(c.text, *set), c.shown);
  }
}

}  // namespace
