/*
 * Converts 16-bit and 32-bit numbers between host and file order through one process-wide pair of
 * function pointers. The probe copies known bytes into integers, has selectByteOrder() judge the
 * readings and stores the outcome. A converter that finds its pointer still null runs the probe
 * itself.
 */
#include "format/byte_order.h"

#include <bit>

namespace quillet::format {
namespace {

// Every target this library builds for has one of the two orders the probe recognises.
static_assert(std::endian::native == std::endian::big ||
              std::endian::native == std::endian::little);

ByteOrderPair layer;  // no converters until the first probe

}  // namespace

std::uint16_t identity16(std::uint16_t value) { return value; }

std::uint16_t reverse16(std::uint16_t value) {
  // The shift works on a promoted int, so bits above the low 16 can remain: 0x0102 gives 0x010201,
  // which the cast cuts to 0x0201.
  return static_cast<std::uint16_t>((value >> 8) | (value << 8));
}

std::uint32_t identity32(std::uint32_t value) { return value; }

std::uint32_t reverse32(std::uint32_t value) {
  return (value >> 24) | ((value >> 8) & 0x0000FF00u) | ((value << 8) & 0x00FF0000u) |
         (value << 24);
}

std::optional<ByteOrderPair> selectByteOrder(std::uint16_t reading16, std::uint32_t reading32) {
  ByteOrderPair pair;
  if (reading16 == 0x0102) {
    pair.convert16 = identity16;
  } else if (reading16 == 0x0201) {
    pair.convert16 = reverse16;
  } else {
    return std::nullopt;
  }
  // The widths are judged separately, but a failure here also drops the 16-bit choice, so a
  // returned pair has both converters.
  if (reading32 == 0x01020304u) {
    pair.convert32 = identity32;
  } else if (reading32 == 0x04030201u) {
    pair.convert32 = reverse32;
  } else {
    return std::nullopt;
  }
  return pair;
}

bool probeByteOrder() {
  static constexpr unsigned char kStored16[2] = {0x01, 0x02};
  static constexpr unsigned char kStored32[4] = {0x01, 0x02, 0x03, 0x04};
  std::uint16_t reading16;
  std::uint32_t reading32;
  std::memcpy(&reading16, kStored16, sizeof reading16);
  std::memcpy(&reading32, kStored32, sizeof reading32);
  const std::optional<ByteOrderPair> chosen = selectByteOrder(reading16, reading32);
  // A failed probe stores an empty pair, replacing whatever an earlier probe chose.
  layer = chosen.value_or(ByteOrderPair{});
  return chosen.has_value();
}

std::uint16_t convert16(std::uint16_t value) {
  if (layer.convert16 == nullptr && !probeByteOrder()) return value;
  return layer.convert16(value);
}

std::uint32_t convert32(std::uint32_t value) {
  if (layer.convert32 == nullptr && !probeByteOrder()) return value;
  return layer.convert32(value);
}

}  // namespace quillet::format
