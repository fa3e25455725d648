#ifndef QUILLET_CONVERT_OPTIONS_PASSWORD_DIGEST_H
#define QUILLET_CONVERT_OPTIONS_PASSWORD_DIGEST_H

#include <cstdint>
#include <string_view>

namespace quillet::convert {

// The settings of the password digest that a database stores in place of its password. The
// handheld application that checks the password must use the same three values.
inline constexpr std::int32_t kDigestSeed = 5381;
inline constexpr std::int32_t kDigestMultiplier = 33;
inline constexpr std::int32_t kDigestMirrorFactor = 7;

// The digest of password: the state starts at seed, and for each character i of n,
//   state = state * multiplier + c(i) - mirrorFactor * c(n - 1 - i),
// where c(j) is character j as a signed 8-bit number; all in 32-bit two's complement, wrapping.
// An empty password gives 0.
std::int32_t digestPassword(std::int32_t seed, std::int32_t multiplier, std::int32_t mirrorFactor,
                            std::string_view password);

// The digest with the library's settings.
inline std::int32_t digestPassword(std::string_view password) {
  return digestPassword(kDigestSeed, kDigestMultiplier, kDigestMirrorFactor, password);
}

}  // namespace quillet::convert

#endif
