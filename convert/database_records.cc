#include "convert/database_records.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "api/job.h"
#include "convert/options/label_mode.h"
#include "convert/options/option_text.h"
#include "convert/options/password_digest.h"

namespace quillet::convert {
namespace {

using format::kMaxFields;
using format::RecordCategory;

// Only this many characters of a type code count.
constexpr std::size_t kTypeCodeLength = 4;

// The info text as the database holds it: carriage returns made blanks.
struct InfoText {
  char text[QLT_INFO_WIDTH];  // slotText gives at most QLT_INFO_WIDTH - 1 characters
  std::size_t length;
};

InfoText infoTextOf(const ConversionOptions& options) {
  InfoText info{};
  const std::string_view text = slotText(options.infoText);
  for (std::size_t i = 0; i < text.size(); ++i) info.text[i] = text[i] == '\r' ? ' ' : text[i];
  info.length = text.size();
  return info;
}

}  // namespace

void blankInfoText(ConversionOptions& options) {
  const std::size_t length = slotText(options.infoText).size();
  for (std::size_t i = 0; i < length; ++i) {
    if (options.infoText[i] == '\r') options.infoText[i] = ' ';
  }
}

bool writeDatabaseFront(format::DatabaseWriter& db, const SourceShape& shape,
                        const ConversionOptions& options, const api::ConversionJob& job) {
  std::array<DefaultLabel, kMaxFields> defaults;
  std::array<std::string_view, kMaxFields> labels{};
  for (std::size_t i = 0; i < shape.fieldCount; ++i) {
    labels[i] = shape.labels[i];
    if (labels[i].empty()) {
      defaults[i] = defaultLabel(i);
      labels[i] = defaults[i].text;
    }
  }

  const InfoText info = infoTextOf(options);
  std::array<std::string_view, kMaxFields> preferences{};
  preferences[0] = std::string_view(info.text, info.length);
  char digest[16] = {};  // 11 characters ("-2147483648"): the longest %d of a 32-bit number
  const std::string_view password = slotText(options.password);
  if (!password.empty()) {
    std::snprintf(digest, sizeof digest, "%d", static_cast<int>(digestPassword(password)));
    preferences[1] = digest;
  }

  std::array<std::string_view, kMaxFields> lengths{};
  for (std::size_t i = 0; i < kMaxFields; ++i) lengths[i] = slotText(options.fieldLengths[i]);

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
    const std::string_view code = slotText(options.fieldTypes[i]).substr(0, kTypeCodeLength);
    const std::string_view data =
        slotText(job.typeData[i]).substr(0, QLT_TYPE_DATA_MAX - code.size());
    if (!db.writeField(static_cast<std::uint8_t>(i), code) || !db.appendText(data)) return false;
  }
  return db.endRecord() && db.writeRecord(RecordCategory::kFieldLengths, lengths);
}

}  // namespace quillet::convert
