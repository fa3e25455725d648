#include "convert/options/password_digest.h"

namespace quillet::convert {
namespace {

// A character as a signed 8-bit number, widened to the unsigned type the arithmetic wraps in.
std::uint32_t signedByte(char c) {
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
}

}  // namespace

std::int32_t digestPassword(std::int32_t seed, std::int32_t multiplier, std::int32_t mirrorFactor,
                            std::string_view password) {
  if (password.empty()) return 0;
  // Unsigned arithmetic wraps as two's complement does, without undefined overflow.
  std::uint32_t state = static_cast<std::uint32_t>(seed);
  const std::uint32_t times = static_cast<std::uint32_t>(multiplier);
  const std::uint32_t mirror = static_cast<std::uint32_t>(mirrorFactor);
  const std::size_t n = password.size();
  for (std::size_t i = 0; i < n; ++i) {
    state = state * times + signedByte(password[i]) - mirror * signedByte(password[n - 1 - i]);
  }
  return static_cast<std::int32_t>(state);
}

}  // namespace quillet::convert
