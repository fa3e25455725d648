/*
 * Folds characters into a number; the unsigned cast keeps bytes from 0x80 up from counting as
 * negative.
 */
#include "format/four_char_code.h"

namespace quillet::format {

std::uint32_t fourCharCode(std::string_view code) {
  std::uint32_t number = 0;
  for (const char c : code) number = (number << 8) + static_cast<unsigned char>(c);
  return number;
}

}  // namespace quillet::format
