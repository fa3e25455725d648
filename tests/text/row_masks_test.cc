#include "text/row_masks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using quillet::text::MaskWay;
using quillet::text::RowMasks;

// The masks of one block, byte by byte.
RowMasks reference(const char* block, char separator) {
  RowMasks m;
  std::uint64_t separators = 0;
  for (unsigned k = 0; k < 64; ++k) {
    const char c = block[k];
    const std::uint64_t bit = std::uint64_t{1} << k;
    if (c == '\r' || c == '\n' || c == '"') m.stops |= bit;
    if (c == separator) separators |= bit, ++m.separatorCount;
    if (c == '\0' || static_cast<unsigned char>(c) > 0x7F) m.odd |= bit;
  }
  m.separators = m.stops != 0 ? separators : 0;
  return m;
}

// Blocks of every byte a walk of plain rows looks for, at every place, with and without stops:
// each way this processor runs gives the masks found byte by byte, for every separator.
TEST(RowMasks, EveryWayGivesTheMasksOfEachByte) {
  const char alphabet[] = {'a', ',', ';', '\t', '\r', '\n', '"', '\0', '\x7F', '\x80', '\xFF', 'z'};
  std::uint32_t state = 3;
  auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 16; };
  std::string text;
  for (int block = 0; block < 400; ++block) {
    // Some blocks of letters alone, some with one odd byte, some of anything.
    const int kind = block % 3;
    for (int k = 0; k < 64; ++k) {
      const char c = alphabet[next() % sizeof alphabet];
      text += kind == 2 || (kind == 1 && k == block % 64) ? c : 'a';
    }
  }
  const std::size_t blocks = text.size() / 64;
  for (const MaskWay how : {MaskWay::kNarrow, MaskWay::kWide}) {
    if (!quillet::text::runsMaskWay(how)) continue;
    for (const char separator : {',', ';', '\t'}) {
      SCOPED_TRACE(std::string(how == MaskWay::kWide ? "wide" : "narrow") + ", separator " +
                   std::to_string(separator));
      std::vector<RowMasks> found(blocks);
      quillet::text::findRowMasks(text.data(), blocks, separator, found.data(), how);
      for (std::size_t i = 0; i < blocks; ++i) {
        const RowMasks want = reference(text.data() + 64 * i, separator);
        EXPECT_EQ(found[i].stops, want.stops) << "block " << i;
        EXPECT_EQ(found[i].separators, want.separators) << "block " << i;
        EXPECT_EQ(found[i].odd, want.odd) << "block " << i;
        EXPECT_EQ(found[i].separatorCount, want.separatorCount) << "block " << i;
      }
    }
  }
  EXPECT_TRUE(quillet::text::runsMaskWay(MaskWay::kNarrow));
  EXPECT_TRUE(quillet::text::runsMaskWay(quillet::text::fastestMaskWay()));
}

}  // namespace
