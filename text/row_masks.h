#ifndef QUILLET_TEXT_ROW_MASKS_H
#define QUILLET_TEXT_ROW_MASKS_H

#include <cstddef>
#include <cstdint>

namespace quillet::text {

// The bytes that end a row or start a quoted cell.
inline constexpr char kQuote = '"';
inline constexpr char kCarriageReturn = '\r';
inline constexpr char kLineFeed = '\n';

// What a walk of plain rows looks for in a 64-byte block of text, as masks: bit k stands for
// byte k of the block.
struct RowMasks {
  std::uint64_t stops = 0;       // carriage returns, line feeds and double quotes
  std::uint64_t separators = 0;  // the separator's bytes; left 0 in a block without stops
  std::uint64_t odd = 0;         // NULs and bytes above 0x7F
  std::uint32_t separatorCount = 0;
};

// How the masks are found: 16 bytes a step (SSE2, or words where the target lacks it), or a
// whole block a step (x86-64 with AVX-512 BW).
enum class MaskWay { kNarrow, kWide };

// Whether this processor runs that way; kNarrow runs everywhere, kWide never on the 32-bit
// build or on other processors.
bool runsMaskWay(MaskWay how);

// The widest way this processor runs, found once.
MaskWay fastestMaskWay();

// The masks of the count blocks at p (count * 64 bytes readable) into out; each way gives the
// same masks.
void findRowMasks(const char* p, std::size_t count, char separator, RowMasks* out,
                  MaskWay how = fastestMaskWay());

}  // namespace quillet::text

#endif
