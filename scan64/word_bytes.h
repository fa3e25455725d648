#ifndef QUILLET_SCAN64_WORD_BYTES_H
#define QUILLET_SCAN64_WORD_BYTES_H

#include <cstdint>

namespace quillet::scan64 {

// Byte comparisons inside a 64-bit word, for targets without vector compares.

// Every byte of the word set to byte.
constexpr std::uint64_t repeatedByte(unsigned char byte) { return 0x0101010101010101ULL * byte; }

// Exactly the high bits of the zero bytes of x: no carry crosses from one byte to the next.
constexpr std::uint64_t zeroBytesOf(std::uint64_t x) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// The high bits of the bytes of word equal to byte.
constexpr std::uint64_t bytesEqualTo(std::uint64_t word, unsigned char byte) {
  return zeroBytesOf(word ^ repeatedByte(byte));
}

// How many high bits a zeroBytesOf result holds; the multiplication adds them up in the top
// byte, where a popcount would be a library call on most targets.
constexpr unsigned countOfHighBits(std::uint64_t highBits) {
  return static_cast<unsigned>(((highBits >> 7) * 0x0101010101010101ULL) >> 56);
}

static_assert(bytesEqualTo(0x00'2C'00'2C'2C'00'00'2CULL, ',') == 0x00'80'00'80'80'00'00'80ULL);
static_assert(countOfHighBits(bytesEqualTo(0x2C2C2C2C2C2C2C2CULL, ',')) == 8);
static_assert(bytesEqualTo(0x81'00'FF'2D'2B'AC'2C'01ULL, ',') == 0x00'00'00'00'00'00'80'00ULL);

}  // namespace quillet::scan64

#endif
