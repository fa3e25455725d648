#ifndef QUILLET_TEXT_NUMBER_TEXT_H
#define QUILLET_TEXT_NUMBER_TEXT_H

#include <cstddef>
#include <string>

namespace quillet::text {

// "65,531": a number with its thousands marked, as messages show large ones.
inline std::string withCommas(std::size_t n) {
  const std::string digits = std::to_string(n);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

// "1 column", "3 columns".
inline std::string plural(std::size_t n, const char* noun) {
  return withCommas(n) + " " + noun + (n == 1 ? "" : "s");
}

}  // namespace quillet::text

#endif
