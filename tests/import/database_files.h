#ifndef QUILLET_TESTS_IMPORT_DATABASE_FILES_H
#define QUILLET_TESTS_IMPORT_DATABASE_FILES_H

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "format/database_header.h"
#include "format/database_writer.h"
#include "format/four_char_code.h"
#include "platform/buffered_file.h"
#include "tests/format/expected_database.h"
#include "tests/format/file_bytes.h"

namespace quillet::test {

using Fields = std::vector<std::string>;

// Category numbers as they stand in a record's attribute byte.
inline constexpr unsigned kLabels = 1;
inline constexpr unsigned kData = 2;
inline constexpr unsigned kDataFout = 3;
inline constexpr unsigned kPreferences = 4;
inline constexpr unsigned kTypes = 5;
inline constexpr unsigned kLengths = 6;

// A sound record body holding fields 0, 1, ... in order.
inline std::string body(const Fields& fields) { return expectedRecordBody(fields).str(); }

// A record's field list after field 0's high index byte: each field's index byte, its text and
// its NUL, under indexes of the caller's choice, then the closing FF.
inline std::string fieldListBytes(const std::vector<std::pair<unsigned, std::string>>& fields) {
  std::string bytes;
  for (const auto& [index, text] : fields) bytes += static_cast<char>(index) + text + '\0';
  return bytes + '\xFF';
}

// A record body with fields under indexes of the caller's choice, then the closing FF.
inline std::string bodyWithIndexes(const std::vector<std::pair<unsigned, std::string>>& fields) {
  Bytes b;
  b.raw({0xFF, 0xFF, 0xFF, 0x01, 0xFF, 0x00}).byte(0x00);
  return b.str() + fieldListBytes(fields);
}

// A database file laid out byte by byte, for files the writer would never make: any record
// bodies in any categories, offsets and counts of the test's choosing.
struct RawRecord {
  RawRecord(unsigned a, std::string b, std::optional<std::uint32_t> at = std::nullopt)
      : attributes(a), body(std::move(b)), offset(at) {}
  unsigned attributes;
  std::string body;
  std::optional<std::uint32_t> offset;  // default: where the body is laid down
};

struct RawDatabase {
  std::string name = "Raw";  // the 32-byte name field, zero-filled
  std::string type = "Qlt1";
  std::string creator = "Qlt1";
  std::vector<RawRecord> records;
  std::optional<std::uint16_t> recordCount;  // default: the number of records
};

inline std::string rawFile(const RawDatabase& db) {
  const auto count = static_cast<std::uint32_t>(db.records.size());
  const std::uint32_t appInfoAt = 78 + 8 * count + 2;
  Bytes file;
  file.text(db.name.substr(0, 32)).zeros(32 - std::min<std::size_t>(db.name.size(), 32));
  file.be16(0).be16(0).be32(0x35353535).be32(0x35353535).be32(0x35353535).be32(0);
  file.be32(appInfoAt).be32(0).text(db.type).text(db.creator).be32(count).be32(0);
  file.be16(db.recordCount.value_or(static_cast<std::uint16_t>(count)));
  std::uint32_t at = appInfoAt + 428;
  for (std::uint32_t i = 0; i < count; ++i) {
    const RawRecord& r = db.records[i];
    file.be32(r.offset.value_or(at)).byte(r.attributes).be24(i + 1);
    at += static_cast<std::uint32_t>(r.body.size());
  }
  file.zeros(2).append(expectedAppInfo());
  for (const RawRecord& r : db.records) file.text(r.body);
  return file.str();
}

// What the conversion writes, written here with the format's own writer.
struct Table {
  std::string name = "Table";
  Fields labels;
  std::string info;
  std::string digest;
  Fields types = Fields(20);
  Fields lengths = Fields(20);
  std::vector<Fields> rows;
  std::string creator = "Qlt1";
};

inline bool writeFields(format::DatabaseWriter& db, format::RecordCategory category,
                        const Fields& fields) {
  const std::vector<std::string_view> views(fields.begin(), fields.end());
  return db.writeRecord(category, views);
}

// Writes table to path; false when the file could not be written whole.
inline bool writeTable(const std::string& path, const Table& table) {
  using format::RecordCategory;
  format::DatabaseHeader header;
  format::setDatabaseName(header, table.name);
  header.type = header.creator = format::fourCharCode(table.creator);
  platform::BufferedWriter out(platform::File::create(path.c_str()));
  if (!out.isOpen()) return false;
  format::DatabaseWriter db(out, header, table.rows.size());
  Fields preferences(20);
  preferences[0] = table.info;
  preferences[1] = table.digest;
  bool ok = db.begin() && writeFields(db, RecordCategory::kFieldLabels, table.labels) &&
            writeFields(db, RecordCategory::kPreferences, preferences) &&
            writeFields(db, RecordCategory::kDataType, table.types) &&
            writeFields(db, RecordCategory::kFieldLengths, table.lengths);
  for (const Fields& row : table.rows)
    ok = ok && writeFields(db, RecordCategory::kDataRecords, row);
  ok = ok && db.finish();
  return out.close() && ok;
}

}  // namespace quillet::test

#endif
