#include "convert/database_records.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "api/job.h"
#include "convert/label_mode.h"
#include "convert/option_text.h"
#include "convert/password_digest.h"

namespace quillet {
namespace {

using format::kMaxFields;
using format::RecordCategory;

// Only this many characters of a type code count.
constexpr std::size_t kTypeCodeLength = 4;

// The info text, its carriage returns made blanks in the caller's slot (its last byte, which
// only a NUL may hold, is never touched).
std::string_view takeInfoText(char (&slot)[QLT_INFO_WIDTH]) {
  const std::string_view text = slotText(slot);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (slot[i] == '\r') slot[i] = ' ';
  }
  return text;
}

}  // namespace

bool writeDatabaseRecords(format::DatabaseWriter& db, const SourceShape& shape,
                          const CellGrid& grid, ConversionOptions& options,
                          const ConversionJob& job) {
  std::array<DefaultLabel, kMaxFields> defaults;
  std::array<const char*, kMaxFields> labels{};
  for (std::size_t i = 0; i < shape.fieldCount; ++i) {
    const char* label = shape.labels[i];
    if (label == nullptr || *label == '\0') {
      defaults[i] = defaultLabel(i);
      label = defaults[i].text;
    }
    labels[i] = label;
  }

  std::array<std::string_view, kMaxFields> preferences{};
  preferences[0] = takeInfoText(options.infoText);
  char digest[16] = {};
  const std::string_view password = slotText(options.password);
  if (!password.empty()) {
    std::snprintf(digest, sizeof digest, "%d", static_cast<int>(digestPassword(password)));
    preferences[1] = digest;
  }

  std::array<std::string_view, kMaxFields> lengths{};
  for (std::size_t i = 0; i < kMaxFields; ++i) lengths[i] = slotText(options.fieldLengths[i]);

  if (!db.begin() ||
      !db.writeRecord(RecordCategory::kFieldLabels,
                      std::span<const char* const>(labels.data(), shape.fieldCount)) ||
      !db.writeRecord(RecordCategory::kPreferences, preferences)) {
    return false;
  }

  // Each type text is the code's first four characters, then the job's type data, cut so that
  // the whole holds at most QLT_TYPE_DATA_MAX characters.
  if (!db.startRecord(RecordCategory::kDataType)) return false;
  for (std::size_t i = 0; i < kMaxFields; ++i) {
    const std::string_view code = slotText(options.fieldTypes[i]).substr(0, kTypeCodeLength);
    const std::string_view data =
        slotText(job.typeData[i]).substr(0, QLT_TYPE_DATA_MAX - code.size());
    if (!db.writeField(static_cast<std::uint8_t>(i), code) || !db.appendText(data)) return false;
  }
  if (!db.endRecord() || !db.writeRecord(RecordCategory::kFieldLengths, lengths)) return false;

  for (std::size_t r = 0; r < shape.rowCount; ++r) {
    if (!db.writeRecord(RecordCategory::kDataRecords, grid.row(r))) return false;
  }
  return db.finish();
}

}  // namespace quillet
