#include "cli/database_reading.h"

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

}  // namespace quillet::cli
