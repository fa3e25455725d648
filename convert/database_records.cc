#include "convert/database_records.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "api/quillet.h"
#include "convert/options/label_mode.h"
#include "convert/options/password_digest.h"

namespace quillet::convert {
namespace {

using format::kMaxFields;
using format::RecordCategory;

// Only this many characters of a type code count.
constexpr std::size_t kTypeCodeLength = 4;

// The info text as the database holds it: carriage returns made blanks.
struct InfoText {
  char text[QLT_INFO_WIDTH];  // the request holds at most QLT_INFO_WIDTH - 1 characters
  std::size_t length;
};

InfoText infoTextOf(std::string_view text) {
  InfoText info{};
  for (std::size_t i = 0; i < text.size(); ++i) info.text[i] = text[i] == '\r' ? ' ' : text[i];
  info.length = text.size();
  return info;
}

}  // namespace

bool writeDatabaseFront(format::DatabaseWriter& db, const SourceShape& shape,
                        const ConversionRequest& request) {
  std::array<DefaultLabel, kMaxFields> defaults;
  std::array<std::string_view, kMaxFields> labels{};
  for (std::size_t i = 0; i < shape.fieldCount; ++i) {
    labels[i] = shape.labels[i];
    if (labels[i].empty()) {
      defaults[i] = defaultLabel(i);
      labels[i] = defaults[i].text;
    }
  }

  const InfoText info = infoTextOf(request.infoText);
  std::array<std::string_view, kMaxFields> preferences{};
  preferences[0] = std::string_view(info.text, info.length);
  char digest[16] = {};  // 11 characters ("-2147483648"): the longest %d of a 32-bit number
  const std::string_view password = request.password;
  if (!password.empty()) {
    std::snprintf(digest, sizeof digest, "%d", static_cast<int>(digestPassword(password)));
    preferences[1] = digest;
  }

  if (!db.begin() ||
      !db.writeRecord(RecordCategory::kFieldLabels,
                      std::span<const std::string_view>(labels.data(), shape.fieldCount)) ||
      !db.writeRecord(RecordCategory::kPreferences, preferences)) {
    return false;
  }

  // Each type text is the code's first four characters, then the job's type data, cut so that
  // the whole holds at most QLT_TYPE_DATA_MAX characters.
  if (!db.startRecord(RecordCategory::kDataType)) return false;
  for (std::size_t i = 0; i < kMaxFields; ++i) {
    const std::string_view code = request.fieldTypes[i].substr(0, kTypeCodeLength);
    const std::string_view data = request.typeData[i].substr(0, QLT_TYPE_DATA_MAX - code.size());
    if (!db.writeField(static_cast<std::uint8_t>(i), code) || !db.appendText(data)) return false;
  }
  return db.endRecord() && db.writeRecord(RecordCategory::kFieldLengths, request.fieldLengths);
}

}  // namespace quillet::convert
