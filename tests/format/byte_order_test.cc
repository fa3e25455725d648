/*
 * Checks that the numbers a host reads from stored byte sequences decide which converters it uses,
 * and that converted numbers reach memory as big-endian bytes. The first test hands
 * selectByteOrder made-up readings, so it covers byte orders the running machine does not have.
 * The second lets probeByteOrder choose for the real host before it converts, stores or loads
 * anything. The last packs short texts into 32-bit numbers with shifts and needs no probe.
 */
#include "format/byte_order.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "format/four_char_code.h"

namespace {

using quillet::format::ByteOrderPair;
using quillet::format::convert16;
using quillet::format::convert32;
using quillet::format::fourCharCode;
using quillet::format::loadFile16;
using quillet::format::loadFile32;
using quillet::format::probeByteOrder;
using quillet::format::selectByteOrder;
using quillet::format::storeFile16;
using quillet::format::storeFile32;

TEST(ByteOrder, TheReadingsOfTheStoredSequencesChooseEachConverter) {
  struct Case {
    const char* host;
    std::uint16_t reading16;
    std::uint32_t reading32;
    bool recognised;
    bool reverses16;
    bool reverses32;
  };
  // A reading of 0x0201 calls for a swap and 0x0102 for the identity, and the two widths may
  // differ. One unknown reading rejects the whole pair: 0x0201 with 0x00000000 gives no value.
  const Case cases[] = {
      {"big-endian", 0x0102, 0x01020304, true, false, false},
      {"little-endian", 0x0201, 0x04030201, true, true, true},
      {"16-bit reversed, 32-bit identity", 0x0201, 0x01020304, true, true, false},
      {"16-bit identity, 32-bit reversed", 0x0102, 0x04030201, true, false, true},
      {"words swapped (middle-endian)", 0x0102, 0x03040102, false, false, false},
      {"halves reversed in place", 0x0201, 0x02010403, false, false, false},
      {"16-bit reading unknown", 0x0000, 0x01020304, false, false, false},
      {"32-bit reading unknown", 0x0201, 0x00000000, false, false, false},
      {"both unknown", 0xFFFF, 0xFFFFFFFF, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    const std::optional<ByteOrderPair> pair = selectByteOrder(c.reading16, c.reading32);
    ASSERT_EQ(pair.has_value(), c.recognised);
    // An unrecognised host that passed the assertion has no converters to call.
    if (!pair) continue;
    EXPECT_EQ(pair->convert16(0x1234), c.reverses16 ? 0x3412 : 0x1234);
    EXPECT_EQ(pair->convert32(0x12345678u), c.reverses32 ? 0x78563412u : 0x12345678u);
    // Each converter is its own inverse, so one pair serves writing and reading.
    EXPECT_EQ(pair->convert16(pair->convert16(0xA1B2)), 0xA1B2);
    EXPECT_EQ(pair->convert32(pair->convert32(0xA1B2C3D4u)), 0xA1B2C3D4u);
  }
}

TEST(ByteOrder, TheProbeOnThisHostTurnsHostNumbersIntoBigEndianBytes) {
  ASSERT_TRUE(probeByteOrder());
  const bool little = std::endian::native == std::endian::little;
  EXPECT_EQ(convert16(0x0102), little ? 0x0201 : 0x0102);
  EXPECT_EQ(convert32(0x01020304u), little ? 0x04030201u : 0x01020304u);

  unsigned char bytes[6] = {};
  storeFile16(bytes, 0xABCD);
  storeFile32(bytes + 2, 0x01234567u);
  // No byte here is zero, so the string built from the plain literal keeps all six.
  const std::string expected = "\xAB\xCD\x01\x23\x45\x67";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 6), expected);
  EXPECT_EQ(loadFile16(bytes), 0xABCD);
  EXPECT_EQ(loadFile32(bytes + 2), 0x01234567u);
  EXPECT_TRUE(probeByteOrder()) << "probing again chooses the same pair";
  EXPECT_EQ(loadFile32(bytes + 2), 0x01234567u);
}

TEST(FourCharCode, PacksTheFirstCharacterHighestAndRightAlignsShortCodes) {
  struct Case {
    std::string_view code;
    std::uint32_t number;
  };
  // The codes with bytes from 0x80 up catch sign extension: a char of 0xFF widened as -1 would set
  // all the higher bits of the number.
  const Case cases[] = {
      {"Qlt1", (0x51u << 24) | (0x6Cu << 16) | (0x74u << 8) | 0x31u},
      {"AB", (0x41u << 8) | 0x42u},
      {"", 0},
      {"A", 0x41u},
      {"\xFF\x80\x01\x7F", (0xFFu << 24) | (0x80u << 16) | (0x01u << 8) | 0x7Fu},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fourCharCode(c.code), c.number) << '"' << c.code << '"';
  }
}

}  // namespace
