/*
 * Turns the in-memory block into file bytes by copying it whole and then overwriting its three
 * multi-byte numbers.
 */
#include "format/app_info_block.h"

#include <cstring>

#include "format/byte_order.h"

namespace quillet::format {

bool writeAppInfo(const AppInfoBlock& block, platform::BufferedWriter& out) {
  std::array<unsigned char, kAppInfoSize> bytes;  // sizeof(AppInfoBlock), as the header asserts
  // The struct already has the file's offsets, so the names, ids and trailer need no further work.
  std::memcpy(bytes.data(), &block, kAppInfoSize);
  storeFile16(&bytes[offsetof(AppInfoBlock, renamedCategories)], block.renamedCategories);
  storeFile16(&bytes[offsetof(AppInfoBlock, tableVersion)], block.tableVersion);
  storeFile32(&bytes[offsetof(AppInfoBlock, reservedNumber)], block.reservedNumber);
  return out.write(bytes.data(), bytes.size());
}

}  // namespace quillet::format
