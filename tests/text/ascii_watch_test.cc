#include "text/ascii_watch.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace {

// Texts of every length around the steps of the walk, each with no byte above 0x7F and with one
// at every place in turn: the walk finds it wherever it stands.
TEST(AsciiCheck, FindsAByteAboveAsciiAtEveryPlaceOfTextsOfEveryLength) {
  for (std::size_t length = 0; length <= 200; ++length) {
    const std::string text(length, '\x7F');
    EXPECT_TRUE(quillet::text::isAscii(text)) << length << " bytes";
    for (std::size_t at = 0; at < length; ++at) {
      for (const char high : {'\x80', '\xFF'}) {
        std::string marked = text;
        marked[at] = high;
        EXPECT_FALSE(quillet::text::isAscii(marked)) << length << " bytes, at " << at;
      }
    }
  }
}

// Texts long enough for the steps of 256 bytes where the processor takes them, a byte above
// 0x7F in each step, between them and in the bytes after the last.
TEST(AsciiCheck, FindsAByteAboveAsciiInLongTexts) {
  for (const std::size_t length : {255, 256, 257, 511, 512, 700, 1087}) {
    const std::string text(length, 'a');
    EXPECT_TRUE(quillet::text::isAscii(text)) << length << " bytes";
    for (std::size_t at = 0; at < length; at += 13) {
      std::string marked = text;
      marked[at] = '\x80';
      EXPECT_FALSE(quillet::text::isAscii(marked)) << length << " bytes, at " << at;
    }
    std::string last = text;
    last.back() = '\xFF';
    EXPECT_FALSE(quillet::text::isAscii(last)) << length << " bytes, at the end";
  }
}

}  // namespace
