/*
 * Fills the name field and lays the header out as file bytes. Each field is stored at its own
 * offset rather than the struct being copied whole, which keeps any padding of the struct out of
 * the file.
 */
#include "format/database_header.h"

#include <algorithm>

#include "format/byte_order.h"

namespace quillet::format {

void setDatabaseName(DatabaseHeader& header, std::string_view name) {
  // Clearing comes first so that a shorter name leaves no tail of a longer one set earlier.
  header.name.fill('\0');
  // A 5-character name is followed by 27 zeros; a 40-character one is cut to 32 and has none.
  const std::size_t kept = std::min(name.size(), header.name.size());
  std::copy_n(name.begin(), kept, header.name.begin());
}

bool writeHeader(const DatabaseHeader& header, platform::BufferedWriter& out) {
  // The last field, the 16-bit record count at kHeaderRecordCountAt (76), ends at kHeaderSize.
  std::array<unsigned char, kHeaderSize> bytes{};
  // The name is plain bytes and needs no order conversion.
  std::copy(header.name.begin(), header.name.end(), bytes.begin() + kHeaderNameAt);
  storeFile16(&bytes[kHeaderAttributesAt], header.attributes);
  storeFile16(&bytes[kHeaderVersionAt], header.version);
  storeFile32(&bytes[kHeaderCreationDateAt], header.creationDate);
  storeFile32(&bytes[kHeaderModificationDateAt], header.modificationDate);
  storeFile32(&bytes[kHeaderBackupDateAt], header.backupDate);
  storeFile32(&bytes[kHeaderModificationNumberAt], header.modificationNumber);
  storeFile32(&bytes[kHeaderAppInfoOffsetAt], header.appInfoOffset);
  storeFile32(&bytes[kHeaderSortInfoOffsetAt], header.sortInfoOffset);
  storeFile32(&bytes[kHeaderTypeAt], header.type);
  storeFile32(&bytes[kHeaderCreatorAt], header.creator);
  storeFile32(&bytes[kHeaderUniqueIdSeedAt], header.uniqueIdSeed);
  storeFile32(&bytes[kHeaderNextRecordListAt], header.nextRecordList);
  storeFile16(&bytes[kHeaderRecordCountAt], header.recordCount);
  return out.write(bytes.data(), bytes.size());
}

}  // namespace quillet::format
