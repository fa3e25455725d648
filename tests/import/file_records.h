#ifndef QUILLET_TESTS_IMPORT_FILE_RECORDS_H
#define QUILLET_TESTS_IMPORT_FILE_RECORDS_H

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tests/format/file_bytes.h"
#include "tests/import/database_files.h"

namespace quillet::test {

// What a database file holds, read straight off its bytes, independently of the library's
// reader: for checking what the reader gives against what the file says.
struct FileRecords {
  std::string name;                                           // the name field up to its first zero
  std::optional<Fields> labels, preferences, types, lengths;  // first of each category
  std::vector<Fields> data;                                   // data records, list order
};

// The fields of the record body at offset; nothing when its marker is not there.
inline std::optional<Fields> fieldsAt(const std::string& file, std::size_t at) {
  if (at + 7 > file.size() || file.compare(at, 6, "\xFF\xFF\xFF\x01\xFF\x00", 6) != 0) {
    return std::nullopt;
  }
  Fields fields;
  at += 7;
  while (at < file.size() && static_cast<unsigned char>(file[at]) == fields.size()) {
    const std::size_t end = file.find('\0', at + 1);
    fields.push_back(file.substr(at + 1, end == std::string::npos ? end : end - at - 1));
    at = end == std::string::npos ? file.size() : end + 1;
  }
  return fields;
}

inline FileRecords fileRecords(const std::string& file) {
  FileRecords out;
  if (file.size() < 80) return out;
  out.name = file.substr(0, 32).c_str();
  const std::size_t count = bigEndianAt(file, 76, 2);
  for (std::size_t i = 0; i < count && 78 + 8 * i + 8 <= file.size(); ++i) {
    const std::size_t entry = 78 + 8 * i;
    const std::optional<Fields> fields = fieldsAt(file, bigEndianAt(file, entry, 4));
    switch (static_cast<unsigned char>(file[entry + 4]) & 0x0F) {
      case kLabels:
        if (!out.labels) out.labels = fields.value_or(Fields{});
        break;
      case kPreferences:
        if (!out.preferences) out.preferences = fields.value_or(Fields{});
        break;
      case kTypes:
        if (!out.types) out.types = fields.value_or(Fields{});
        break;
      case kLengths:
        if (!out.lengths) out.lengths = fields.value_or(Fields{});
        break;
      case kData:
        out.data.push_back(fields.value_or(Fields{"(damaged)"}));
        break;
      default:
        break;
    }
  }
  return out;
}

}  // namespace quillet::test

#endif
