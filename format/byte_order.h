#ifndef QUILLET_FORMAT_BYTE_ORDER_H
#define QUILLET_FORMAT_BYTE_ORDER_H

#include <cstdint>
#include <cstring>
#include <optional>

namespace quillet::format {

// The byte-order layer: every multi-byte number on its way into or out of a database file passes
// through convert16 or convert32. Each converter is either the identity or a byte reversal, so the
// same pair turns host numbers into file (big-endian) numbers and file numbers into host numbers.

using Converter16 = std::uint16_t (*)(std::uint16_t);
using Converter32 = std::uint32_t (*)(std::uint32_t);

struct ByteOrderPair {
  Converter16 convert16 = nullptr;
  Converter32 convert32 = nullptr;
};

std::uint16_t identity16(std::uint16_t value);
std::uint16_t reverse16(std::uint16_t value);
std::uint32_t identity32(std::uint32_t value);
std::uint32_t reverse32(std::uint32_t value);

// Chooses the pair from the host's readings of the stored byte sequences 01 02 and 01 02 03 04:
// a reading equal to the file number (0x0102, 0x01020304) selects the identity, the reversed
// reading (0x0201, 0x04030201) selects reversal. Nothing when either reading is anything else.
std::optional<ByteOrderPair> selectByteOrder(std::uint16_t reading16, std::uint32_t reading32);

// Reads the two sequences on this host and makes the chosen pair the process-wide one. False
// when the host's byte order is not recognised; the layer then holds no converters. Called at the
// start of every conversion and every import, on one thread at a time.
bool probeByteOrder();

// Convert through the process-wide pair. Used before any probe, they probe first; on a host the
// probe does not recognise they give the value unchanged (callers stop on the failed probe).
std::uint16_t convert16(std::uint16_t value);
std::uint32_t convert32(std::uint32_t value);

// A host number laid down as its two or four file bytes at `at`, and read back from them.
inline void storeFile16(unsigned char* at, std::uint16_t value) {
  const std::uint16_t file = convert16(value);
  std::memcpy(at, &file, sizeof file);
}
inline void storeFile32(unsigned char* at, std::uint32_t value) {
  const std::uint32_t file = convert32(value);
  std::memcpy(at, &file, sizeof file);
}
inline std::uint16_t loadFile16(const unsigned char* at) {
  std::uint16_t file;
  std::memcpy(&file, at, sizeof file);
  return convert16(file);
}
inline std::uint32_t loadFile32(const unsigned char* at) {
  std::uint32_t file;
  std::memcpy(&file, at, sizeof file);
  return convert32(file);
}

}  // namespace quillet::format

#endif
