#ifndef QUILLET_FORMAT_FOUR_CHAR_CODE_H
#define QUILLET_FORMAT_FOUR_CHAR_CODE_H

#include <cstdint>
#include <string_view>

namespace quillet::format {

// Packs a type or creator code into a number: each character shifts the number up by one byte
// and fills the low byte. "Qlt1" gives 0x516C7431 (its first character most significant), a
// shorter code is right-aligned ("AB" gives 0x00004142), an empty one gives 0. Callers pass at
// most four characters; of a longer text only the last four would remain.
std::uint32_t fourCharCode(std::string_view code);

}  // namespace quillet::format

#endif
