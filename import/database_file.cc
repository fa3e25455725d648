#include "import/database_file.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "api/quillet.h"
#include "format/byte_order.h"
#include "format/database_layout.h"
#include "format/four_char_code.h"

namespace quillet::import {
namespace {

using format::RecordCategory;

constexpr std::size_t kNoEntry = static_cast<std::size_t>(-1);

}  // namespace

std::int32_t DatabaseFile::open(const char* path) {
  if (!format::probeByteOrder()) return QLT_OPEN_BYTE_ORDER;
  file_ = platform::BufferedReader(platform::File::openRead(path));
  if (!file_.isOpen()) return QLT_OPEN_FILE;
  std::array<char, format::kHeaderReadSize> raw;
  if (file_.read(raw) != raw.size()) return QLT_OPEN_SHORT;
  const auto* header = reinterpret_cast<const unsigned char*>(raw.data());
  front_.creator = format::loadFile32(header + format::kHeaderCreatorAt);
  if (front_.creator != format::fourCharCode(format::kQuilletCreator)) return QLT_OPEN_CREATOR;
  front_.type = format::loadFile32(header + format::kHeaderTypeAt);
  front_.attributes = format::loadFile16(header + format::kHeaderAttributesAt);
  const std::uint16_t count = format::loadFile16(header + format::kHeaderRecordCountAt);
  if (count == 0) return QLT_OPEN_SHORT;
  const char* name = raw.data() + format::kHeaderNameAt;
  front_.name.assign(name, std::find(name, name + format::kNameSize, '\0'));

  if (!file_.seek(format::kRecordListAt)) return QLT_OPEN_LIST;
  entries_.resize(count);
  std::array<char, format::kEntrySize> entry;
  for (Entry& e : entries_) {
    if (file_.read(entry) != entry.size()) return QLT_OPEN_LIST;
    const auto* bytes = reinterpret_cast<const unsigned char*>(entry.data());
    e = {format::loadFile32(bytes + format::kEntryOffsetAt), bytes[format::kEntryAttributesAt]};
  }
  std::array<std::size_t, format::kCategoryCount> first;
  first.fill(kNoEntry);
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const auto category = static_cast<std::size_t>(format::categoryOf(entries_[i].attributes));
    if (first[category] == kNoEntry) first[category] = i;
    if (format::categoryOf(entries_[i].attributes) == RecordCategory::kDataRecords) {
      data_.push_back(static_cast<std::uint32_t>(i));
    }
  }
  front_.records = data_.size();
  auto fields = [&](RecordCategory category, std::size_t most, std::vector<std::string>& out) {
    const std::size_t at = first[static_cast<std::size_t>(category)];
    if (at != kNoEntry) readFields(at, most, out);
  };
  fields(RecordCategory::kFieldLabels, format::kMaxFields, front_.labels);
  fields(RecordCategory::kDataType, front_.labels.size(), front_.types);
  fields(RecordCategory::kFieldLengths, front_.labels.size(), front_.lengths);
  front_.types.resize(front_.labels.size());
  front_.lengths.resize(front_.labels.size());
  std::vector<std::string> preferences;
  fields(RecordCategory::kPreferences, 2, preferences);
  if (!preferences.empty()) front_.info = preferences[0];
  if (preferences.size() > 1) front_.passwordDigest = preferences[1];
  return 0;
}

bool DatabaseFile::openRecord(std::size_t index) {
  if (!file_.seek(entries_[index].offset)) return false;
  std::array<char, format::kRecordMarkerSize> marker;
  if (file_.read(marker) != marker.size()) return false;
  if (!std::equal(
          marker.begin(), marker.end(), format::kRecordMarker.begin(),
          [](char got, unsigned char want) { return static_cast<unsigned char>(got) == want; })) {
    return false;
  }
  // The byte after the marker is the high half of field 0's index word; its value does not count.
  file_.get();
  return true;
}

bool DatabaseFile::readFieldList(std::size_t most) {
  text_.clear();
  ends_.clear();
  while (ends_.size() < most) {
    const int index = file_.get();
    if (index < 0 || static_cast<std::size_t>(index) != ends_.size()) break;
    // The text, up to its NUL or the end of the file, from the reader's buffer in runs.
    const std::size_t start = text_.size();
    for (;;) {
      const std::span<const char> bytes = file_.buffered();
      if (bytes.empty()) break;
      const void* found = std::memchr(bytes.data(), '\0', bytes.size());
      const char* nul =
          found != nullptr ? static_cast<const char*>(found) : bytes.data() + bytes.size();
      const auto run = static_cast<std::size_t>(nul - bytes.data());
      if (text_.size() - start + run > kLongestText) return false;
      text_.append(bytes.data(), run);
      const bool ended = nul != bytes.data() + bytes.size();
      file_.skip(run + (ended ? 1 : 0));
      if (ended) break;
    }
    ends_.push_back(text_.size());
    text_ += '\0';  // each text ends with its NUL, so that callers may hand it on as it is
  }
  return !file_.failed();
}

bool DatabaseFile::readFields(std::size_t index, std::size_t most, std::vector<std::string>& out) {
  out.clear();
  if (!openRecord(index) || !readFieldList(most)) return false;
  for (std::size_t i = 0; i < ends_.size(); ++i) {
    const std::size_t start = i == 0 ? 0 : ends_[i - 1] + 1;
    out.emplace_back(text_, start, ends_[i] - start);
  }
  return true;
}

DatabaseFile::Next DatabaseFile::next(std::vector<std::string_view>& fields) {
  fields.clear();
  if (read_ == data_.size()) return Next::end;
  if (!openRecord(data_[read_]) || !readFieldList(format::kMaxFields)) return Next::damaged;
  ++read_;
  for (std::size_t i = 0; i < ends_.size(); ++i) {
    const std::size_t start = i == 0 ? 0 : ends_[i - 1] + 1;
    fields.push_back(std::string_view(text_).substr(start, ends_[i] - start));
  }
  return Next::record;
}

}  // namespace quillet::import
