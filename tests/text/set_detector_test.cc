// The detector's choice within a family of sets whose letters share most bytes: what the bytes
// hold decides, and the device's set only breaks a tie.
#include "text/set_detector.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/character_set.h"

namespace quillet::text {
namespace {

using platform::findCharacterSet;

// Rows of a Polish list in set, enough text outside ASCII for the detector to be sure.
std::string polishRows(const char* set, const char* utf8) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += std::string(utf8) + "\r\n";
  const platform::Converted bytes = platform::encodeFromUtf8(*findCharacterSet(set), text, false);
  EXPECT_TRUE(bytes.complete()) << set;
  return bytes.bytes;
}

TEST(SetDetector, TheBytesChooseWithinAFamilyAndTheDeviceBreaksATie) {
  // ś ź ą in ISO-8859-2 read as Windows-1250 give ¶ Ľ ±; ś and ź in Windows-1250 are bytes
  // 0x9C and 0x9F, C1 controls in ISO-8859-2. Ł ó ę ż and ą sit where both read them as letters.
  const char* both = "Łódź,Małgorzata Wąż,Zażółć gęślą jaźń";
  const char* tie = "Łukasz Żółw,Gdańsk,Będę tu we wtorek";
  struct Case {
    const char* what;
    const char* written;
    const char* text;
    const char* device;
    const char* found;
  };
  const Case cases[] = {
      {"Windows-1250 with letters at 0x80-0x9F", "Windows-1250", both, "Windows-1252",
       "Windows-1250"},
      {"the same, the device's set the other member", "Windows-1250", both, "ISO-8859-2",
       "Windows-1250"},
      {"ISO-8859-2 whose ś ź ą Windows-1250 reads as symbols", "ISO-8859-2", both, "Windows-1252",
       "ISO-8859-2"},
      {"the same, the device's set Windows-1250", "ISO-8859-2", both, "Windows-1250", "ISO-8859-2"},
      {"bytes both read alike: the Windows set", "Windows-1250", tie, "Windows-1252",
       "Windows-1250"},
      {"bytes both read alike: the device's set", "ISO-8859-2", tie, "ISO-8859-2", "ISO-8859-2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetDetector detector(*findCharacterSet(c.device));
    detector.feed(polishRows(c.written, c.text));
    const DetectedSet found = detector.finish();
    ASSERT_NE(found.set, nullptr);
    EXPECT_STREQ(found.set->name, c.found);
    EXPECT_TRUE(found.sure);
  }
}

TEST(SetDetector, TooLittleOutsideAsciiIsAssumedInTheDevicesSetWhereItHoldsTheBytes) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* device;
    const char* assumed;
  };
  const Case cases[] = {
      {"a Polish word, device Windows-1250",
       "\xA3ukasz,\xA3\xF3"
       "d\x9F\r\n",
       "Windows-1250", "Windows-1250"},
      {"the same, device Windows-1252",
       "\xA3ukasz,\xA3\xF3"
       "d\x9F\r\n",
       "Windows-1252", "Windows-1252"},
      {"a UTF-8 device is no hint", "K\xF6ln\r\n", "UTF-8", "Windows-1252"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetDetector detector(*findCharacterSet(c.device));
    detector.feed(c.bytes);
    const DetectedSet found = detector.finish();
    ASSERT_NE(found.set, nullptr);
    EXPECT_FALSE(found.sure);
    EXPECT_STREQ(found.set->name, c.assumed);
  }
}

}  // namespace
}  // namespace quillet::text
