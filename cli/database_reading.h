#ifndef QUILLET_CLI_DATABASE_READING_H
#define QUILLET_CLI_DATABASE_READING_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "quillet.h"

namespace quillet::cli {

using Row = std::vector<std::string>;

// The database open for reading while the holder lives; the library holds one at a time.
class OpenDatabase {
 public:
  OpenDatabase(const std::string& path, ImportHeader& header)
      : status_(QltDllImportOpen(path.c_str(), &header)) {}
  ~OpenDatabase() { QltDllImportClose(); }
  OpenDatabase(const OpenDatabase&) = delete;
  OpenDatabase& operator=(const OpenDatabase&) = delete;
  int32_t status() const { return status_; }

 private:
  int32_t status_;
};

// Hands every data record of the open database, numbered from 1, to visit as all 20 of its
// fields (empty where the record has none). Gives 0 after the last record, or the code that
// stopped the reading.
template <typename Visit>
int32_t forEachRecord(Visit&& visit) {
  std::vector<char> block(sizeof(RecordSlots) + QLT_MAX_FIELDS * QLT_TEXT_WIDTH);
  auto* slots = reinterpret_cast<RecordSlots*>(block.data());
  slots->slotSize = QLT_TEXT_WIDTH;
  slots->slotCount = QLT_MAX_FIELDS;
  Row cells(QLT_MAX_FIELDS);
  long number = 0;
  int32_t status = QltDllGetFirstRecord(slots);
  for (; status == 0; status = QltDllGetNextRecord(slots)) {
    for (int i = 0; i < QLT_MAX_FIELDS; ++i) cells[i] = QLT_SLOT(slots, i);
    visit(++number, cells);
  }
  return status == QLT_RECORD_END || status == QLT_RECORD_NONE ? 0 : status;
}

// How many fields and data records a database holds.
struct DatabaseCounts {
  int32_t fields = 0;
  long records = 0;
};

// The counts of the database at path, read through the library; none when it cannot be read.
std::optional<DatabaseCounts> readCounts(const std::string& path);

// Whether the header of the database file at path has its backup attribute set, read from the
// file itself (ImportHeader does not carry it); none when the header cannot be read.
std::optional<bool> readBackupAttribute(const std::string& path);

}  // namespace quillet::cli

#endif
