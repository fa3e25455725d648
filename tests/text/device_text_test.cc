// A database's texts in the device's set as UTF-8: what is no character of the set comes out as
// \xNN escapes, counted, by the same rules on every platform.
#include "text/device_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/character_set.h"
#include "text/utf8.h"

namespace {

namespace text = quillet::text;
namespace platform = quillet::platform;

TEST(DeviceText, BytesThatAreNoCharacterOfTheSetAreEscapedAndCounted) {
  struct Case {
    const char* what;
    const platform::CharacterSet& device;
    std::string bytes;
    std::string utf8;
    std::size_t bad;
  };
  const Case cases[] = {
      {"ASCII", platform::utf8Set(), "plain text", "plain text", 0},
      {"UTF-8", platform::utf8Set(), "Z\xC3\xBCrich", "Z\xC3\xBCrich", 0},
      {"a Windows-1252 byte in UTF-8", platform::utf8Set(), "Z\xFCrich", "Z\\xFCrich", 1},
      // Forms of five bytes, surrogates and overlong forms are no longer UTF-8, whatever a
      // system's converter passes.
      {"a sequence of five bytes", platform::utf8Set(), "a\xFA\x93\x93\x93\x93z",
       "a\\xFA\\x93\\x93\\x93\\x93z", 5},
      {"a surrogate", platform::utf8Set(), "\xED\xA0\x80", "\\xED\\xA0\\x80", 3},
      {"an overlong slash", platform::utf8Set(), "\xC0\xAF/", "\\xC0\\xAF/", 2},
      {"cut short at the end", platform::utf8Set(), "ok\xE2\x82", "ok\\xE2\\x82", 2},
      {"Windows-1252", platform::windows1252Set(), "Z\xFCrich", "Z\xC3\xBCrich", 0},
      {"a byte Windows-1252 leaves out", platform::windows1252Set(), "a\x81z", "a\\x81z", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::size_t bad = 0;
    const std::string utf8 = text::deviceToUtf8(c.bytes, c.device, bad);
    EXPECT_EQ(utf8, c.utf8);
    EXPECT_EQ(bad, c.bad);
    EXPECT_TRUE(text::isValidUtf8(utf8));
  }
}

}  // namespace
