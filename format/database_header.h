#ifndef QUILLET_FORMAT_DATABASE_HEADER_H
#define QUILLET_FORMAT_DATABASE_HEADER_H

#include <array>
#include <cstdint>
#include <string_view>

#include "format/database_layout.h"
#include "platform/buffered_file.h"

namespace quillet::format {

// The 78-byte header at the start of a database file, held in host order. The defaults are the
// values every database carries; the writer fills name, attributes, type, creator, counts and the
// application-info offset.
struct DatabaseHeader {
  std::array<char, kNameSize> name{};  // zero-filled; not necessarily zero-terminated
  std::uint16_t attributes = 0;        // kBackupAttribute or 0
  std::uint16_t version = 0;
  std::uint32_t creationDate = kFixedDate;
  std::uint32_t modificationDate = kFixedDate;
  std::uint32_t backupDate = kFixedDate;
  std::uint32_t modificationNumber = 0;
  std::uint32_t appInfoOffset = 0;
  std::uint32_t sortInfoOffset = 0;
  std::uint32_t type = 0;
  std::uint32_t creator = 0;
  std::uint32_t uniqueIdSeed = 0;  // the highest unique ID in use: the record count
  std::uint32_t nextRecordList = 0;
  std::uint16_t recordCount = 0;
};

// Puts the first 32 bytes of name into the name field and zeros into the rest of it.
void setDatabaseName(DatabaseHeader& header, std::string_view name);

// Writes the header's 78 bytes in file order; the header itself stays in host order, so it can
// be written again. False when the writer does not take the bytes.
bool writeHeader(const DatabaseHeader& header, platform::BufferedWriter& out);

}  // namespace quillet::format

#endif
