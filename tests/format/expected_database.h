#ifndef QUILLET_TESTS_FORMAT_EXPECTED_DATABASE_H
#define QUILLET_TESTS_FORMAT_EXPECTED_DATABASE_H

#include <cstdint>
#include <string>
#include <vector>

#include "tests/format/file_bytes.h"

namespace quillet::test {

// The 428 bytes of the application-info block every database carries.
inline Bytes expectedAppInfo() {
  Bytes b;
  b.zeros(2);
  const char* names[16] = {"Unfiled",
                           "FieldLabels",
                           "DataRecords",
                           "DataRecordsFout",
                           "Preferences",
                           "DataType",
                           "FieldLengths",
                           "",
                           "",
                           "",
                           "",
                           "",
                           "",
                           "",
                           "",
                           ""};
  for (const char* name : names) {
    const std::string text(name);
    b.text(text).zeros(16 - text.size());
  }
  for (unsigned id = 0; id < 16; ++id) b.byte(id);
  b.byte(15).byte(0);
  b.raw({0x00, 0x03}).zeros(2).zeros(4).zeros(132);
  for (int i = 0; i < 3; ++i) b.raw({0xFF, 0x00, 0x00, 0x00});
  return b;
}

// A record body as the reader sees it: marker, 00, per field its index byte, text and 00, FF.
inline Bytes expectedRecordBody(const std::vector<std::string>& fields) {
  Bytes b;
  b.raw({0xFF, 0xFF, 0xFF, 0x01, 0xFF, 0x00}).byte(0x00);
  for (std::size_t i = 0; i < fields.size(); ++i)
    b.byte(static_cast<unsigned>(i)).text(fields[i]).byte(0);
  b.byte(0xFF);
  return b;
}

struct ExpectedRecord {
  unsigned category;
  std::vector<std::string> fields;
};

struct ExpectedDatabase {
  std::string nameField;  // exactly the 32 bytes of the header's name field
  std::uint16_t attributes = 0;
  std::string creator;  // four characters, also the type
  std::vector<ExpectedRecord> records;
};

// A whole file, its offsets counted here from the sizes of its parts.
inline std::string expectedFile(const ExpectedDatabase& db) {
  const std::uint32_t count = static_cast<std::uint32_t>(db.records.size());
  const std::uint32_t appInfoAt = 78 + 8 * count + 2;
  Bytes bodies;
  std::vector<std::uint32_t> offsets;
  for (const ExpectedRecord& r : db.records) {
    offsets.push_back(appInfoAt + 428 + static_cast<std::uint32_t>(bodies.size()));
    bodies.append(expectedRecordBody(r.fields));
  }
  Bytes file;
  file.text(db.nameField).be16(db.attributes).be16(0);
  file.be32(0x35353535).be32(0x35353535).be32(0x35353535).be32(0);
  file.be32(appInfoAt).be32(0).text(db.creator).text(db.creator).be32(count).be32(0).be16(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    file.be32(offsets[i]).byte(db.records[i].category).be24(i + 1);
  }
  file.zeros(2).append(expectedAppInfo()).append(bodies);
  return file.str();
}

}  // namespace quillet::test

#endif
