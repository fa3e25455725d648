#include "scan64/byte_masks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using quillet::scan64::ByteBlock;

// A block of filler with one byte of every value at every place: each mask and each look at
// the block says what comparing its bytes one at a time says (on targets with SSE2 and without,
// which build it from 64-bit words).
TEST(ByteMasks, SayWhatTheBytesOneAtATimeSay) {
  const unsigned char limits[] = {1, '\n' + 1, ',' + 1, 0x80};
  for (const unsigned char filler : {'a', ' ', '\xE9', '\0'}) {
    for (int value = 0; value < 256; ++value) {
      for (std::size_t at = 0; at < ByteBlock::kSize; ++at) {
        std::string bytes(ByteBlock::kSize, static_cast<char>(filler));
        bytes[at] = static_cast<char>(value);
        const ByteBlock block(bytes.data());
        std::uint64_t equal = 0, commasOrQuotes = 0, high = 0;
        unsigned equalCount = 0;
        bool nulOrHigh = false;
        for (std::size_t k = 0; k < ByteBlock::kSize; ++k) {
          const auto byte = static_cast<unsigned char>(bytes[k]);
          equal |= static_cast<std::uint64_t>(byte == value) << k;
          equalCount += byte == value;
          commasOrQuotes |= static_cast<std::uint64_t>(byte == ',' || byte == '"') << k;
          high |= static_cast<std::uint64_t>(byte > 0x7F) << k;
          nulOrHigh = nulOrHigh || byte == 0 || byte > 0x7F;
        }
        const std::string where = "value " + std::to_string(value) + " at " + std::to_string(at) +
                                  " in " + std::to_string(filler);
        ASSERT_EQ(block.equal(static_cast<char>(value)), equal) << where;
        ASSERT_EQ(block.equalAny(',', '"'), commasOrQuotes) << where;
        ASSERT_EQ(block.holdsAny(',', '"'), commasOrQuotes != 0) << where;
        ASSERT_EQ(block.count(static_cast<char>(value)), equalCount) << where;
        ASSERT_EQ(block.high(), high) << where;
        ASSERT_EQ(block.holdsNulOrHigh(), nulOrHigh) << where;
        for (const unsigned char limit : limits) {
          ASSERT_EQ(block.holdsBelow(limit), value < limit || filler < limit)
              << where << " limit " << int{limit};
        }
      }
    }
  }
}

}  // namespace
