/*
 * Answers two questions about a database file, its counts and its backup attribute, and gives
 * nullopt where the file cannot be read.
 */
#include "cli/database_reading.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "format/database_layout.h"
#include "platform/file.h"

namespace quillet::cli {

std::optional<DatabaseCounts> readCounts(const std::string& path) {
  ImportHeader header;
  OpenDatabase database(path, header);
  if (database.status() != 0) return std::nullopt;
  DatabaseCounts counts;
  counts.fields = header.labelCount;
  const int32_t status = forEachRecord([&](long, const Row&) { ++counts.records; });
  if (status != 0) return std::nullopt;
  return counts;
}

std::optional<bool> readBackupAttribute(const std::string& path) {
  platform::File file = platform::File::openRead(path.c_str());
  constexpr std::size_t kSize = format::kHeaderAttributesAt + 2;
  std::array<unsigned char, kSize> header{};
  std::size_t got = 0;
  // A read may give fewer bytes than asked, so the loop goes on until the attribute word is
  // complete. A file that did not open skips it and fails the size test below.
  while (file.isOpen() && got < kSize) {
    const std::int64_t n = file.read(header.data() + got, kSize - got);
    if (n <= 0) return std::nullopt;
    got += static_cast<std::size_t>(n);
  }
  if (got < kSize) return std::nullopt;
  // The high byte comes first: 0x01 and 0x02 give 0x0102.
  const unsigned attributes = header[format::kHeaderAttributesAt] << 8 |
                              header[format::kHeaderAttributesAt + 1];  // big-endian
  return (attributes & format::kBackupAttribute) != 0;
}

}  // namespace quillet::cli
