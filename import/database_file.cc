#include "import/database_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "api/quillet.h"
#include "format/byte_order.h"
#include "format/database_layout.h"
#include "format/four_char_code.h"
#include "import/masked_field_list.h"
#include "scan64/byte_masks.h"

namespace quillet::import {
namespace {

using format::RecordCategory;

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
  // Only the data records' offsets are kept, and the first offset of each category: the list
  // itself is not, nor is room for the data records grown as they come, since each fresh page
  // costs a fault.
  data_.reserve(count);
  std::array<std::uint32_t, format::kCategoryCount> first{};
  std::array<bool, format::kCategoryCount> found{};
  const auto take = [&](const char* entry) __attribute__((always_inline)) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(entry);
    const std::uint32_t offset = format::loadFile32(bytes + format::kEntryOffsetAt);
    const RecordCategory category = format::categoryOf(bytes[format::kEntryAttributesAt]);
    const auto at = static_cast<std::size_t>(category);
    if (!found[at]) first[at] = offset;
    found[at] = true;
    if (category == RecordCategory::kDataRecords) data_.push_back(offset);
  };
  // The entries the reader's buffer holds whole are taken from there; one that runs past it is
  // read.
  std::array<char, format::kEntrySize> entry;
  for (std::size_t i = 0; i < count;) {
    const std::span<const char> held = file_.buffered();
    const std::size_t whole = std::min<std::size_t>(held.size() / entry.size(), count - i);
    if (whole == 0) {
      if (file_.read(entry) != entry.size()) return QLT_OPEN_LIST;
      take(entry.data());
      ++i;
      continue;
    }
    for (std::size_t k = 0; k < whole; ++k) take(held.data() + k * entry.size());
    file_.skip(whole * entry.size());
    i += whole;
  }
  front_.records = data_.size();
  auto fields = [&](RecordCategory category, std::size_t most, std::vector<std::string>& out) {
    const auto at = static_cast<std::size_t>(category);
    if (found[at]) readFields(first[at], most, out);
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

bool DatabaseFile::openRecord(std::uint32_t offset) {
  // A record that follows the one before it is where the reader stands already.
  if ((file_.failed() || file_.position() != offset) && !file_.seek(offset)) return false;
  // Most markers stand in the reader's buffer with the byte after them: looked at there.
  constexpr std::size_t kMarker = format::kRecordMarkerSize;
  if (const std::span<const char> held = file_.buffered(); held.size() > kMarker) {
    const bool sound = std::memcmp(held.data(), format::kRecordMarker.data(), kMarker) == 0;
    file_.skip(sound ? kMarker + 1 : kMarker);
    return sound;
  }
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

DatabaseFile::Found DatabaseFile::readBufferedFields(std::size_t most) {
  using scan64::ByteBlock;
  constexpr std::size_t kBlock = ByteBlock::kSize;
  // Texts are copied 16 bytes at a time: a copy's bytes past the NUL are overwritten by the
  // next text's, and text_ keeps room for them.
  constexpr std::size_t kChunk = 16;
  const std::span<const char> bytes = file_.buffered();
  // Where the processor has AVX-512, most records are taken whole from the buffer's first bytes.
  static const bool masked = runsMaskedFieldList();
  if (masked && bytes.size() >= kFieldListReadable) {
    if (text_.size() < kFieldListRoom) text_.resize(4096);
    const MaskedFieldList list = takeMaskedFieldList(bytes, most, text_.data(), ends_.data());
    if (list.whole) {
      count_ = list.count;
      ascii_ = list.ascii;
      file_.skip(list.used);
      return Found::whole;
    }
  }
  const char* const data = bytes.data();
  // Only blocks the buffer holds whole, with kChunk bytes after them for the copies of texts
  // that end inside, are looked at: a record that runs further goes byte by byte. No text is
  // written further into text_ than it stands in the buffer, so room for the bytes up to a
  // block's end is room for every text that ends in it.
  const std::size_t blocks = bytes.size() < kChunk ? 0 : (bytes.size() - kChunk) / kBlock;
  if (blocks == 0) return Found::elsewhere;
  std::size_t block = 0;  // where the block of nuls starts, from data
  if (text_.size() < kBlock + kChunk) text_.resize(4096);
  // The NULs after the next index byte; field 0's index byte is a NUL itself. The bytes above
  // ASCII of the blocks left behind, and of this one.
  const ByteBlock first(data);
  std::uint64_t nuls = first.equal('\0') & ~std::uint64_t{1};
  std::uint64_t high = first.high();
  std::uint64_t highBefore = 0;
  char* base = text_.data();
  std::size_t at = 0;  // the next index byte
  std::size_t written = 0;
  std::size_t count = 0;
  bool mismatch = false;
  std::size_t* const ends = ends_.data();
  while (count < most) {
    if (static_cast<unsigned char>(data[at]) != count) {
      mismatch = true;
      break;
    }
    // A NUL after an index byte ends its text; an index byte is a NUL only for field 0, whose
    // bit is gone, or where it does not match, which ends the list above.
    if (nuls == 0) {
      do {
        block += kBlock;
        if (block / kBlock == blocks) return Found::elsewhere;
        if (const std::size_t reach = block + kBlock + kChunk; text_.size() < reach) {
          text_.resize(std::max(reach, 2 * text_.size()));
          base = text_.data();
        }
        const ByteBlock next(data + block);
        nuls = next.equal('\0');
        highBefore |= high;
        high = next.high();
      } while (nuls == 0);
      // Only a text that runs on past the block it starts in can be longer than any the library
      // writes.
      if (block + static_cast<std::size_t>(std::countr_zero(nuls)) - at - 1 > kLongestText) {
        return Found::elsewhere;
      }
    }
    const std::size_t nul = block + static_cast<std::size_t>(std::countr_zero(nuls));
    nuls &= nuls - 1;
    const std::size_t n = nul - at;  // the text and its NUL
    const char* const text = data + at + 1;
    char* const out = base + written;
    std::memcpy(out, text, kChunk);
    for (std::size_t k = kChunk; k < n; k += kChunk) std::memcpy(out + k, text + k, kChunk);
    written += n;
    ends[count++] = written - 1;
    at = nul + 1;
  }
  count_ = count;
  // The texts, index bytes (all below 0x80) among them, stand in [0, at).
  high = scan64::bitsBelow(high, static_cast<unsigned>(at - block));
  ascii_ = (highBefore | high) == 0;
  // The byte that is no next index is taken, as byte by byte.
  file_.skip(at + (mismatch ? 1 : 0));
  return Found::whole;
}

bool DatabaseFile::readFieldList(std::size_t most) {
  if (readBufferedFields(most) == Found::whole) return !file_.failed();
  text_.clear();
  count_ = 0;
  while (count_ < most) {
    const int index = file_.get();
    if (index < 0 || static_cast<std::size_t>(index) != count_) break;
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
    ends_[count_++] = text_.size();
    text_ += '\0';  // each text ends with its NUL, so that callers may hand it on as it is
  }
  ascii_ = std::all_of(text_.begin(), text_.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  return !file_.failed();
}

bool DatabaseFile::readFields(std::uint32_t offset, std::size_t most,
                              std::vector<std::string>& out) {
  out.clear();
  if (!openRecord(offset) || !readFieldList(most)) return false;
  for (std::size_t i = 0; i < count_; ++i) {
    const std::size_t start = i == 0 ? 0 : ends_[i - 1] + 1;
    out.emplace_back(text_, start, ends_[i] - start);
  }
  return true;
}

DatabaseFile::Next DatabaseFile::read() {
  if (read_ == data_.size()) return Next::end;
  if (!openRecord(data_[read_]) || !readFieldList(format::kMaxFields)) {
    count_ = 0;
    return Next::damaged;
  }
  ++read_;
  return Next::record;
}

void DatabaseFile::fields(std::vector<std::string_view>& fields) const {
  fields.resize(count_);
  const char* const texts = text_.data();
  std::size_t start = 0;
  for (std::size_t i = 0; i < count_; ++i) {
    fields[i] = std::string_view(texts + start, ends_[i] - start);
    start = ends_[i] + 1;
  }
}

DatabaseFile::Next DatabaseFile::next(std::vector<std::string_view>& fields) {
  const Next got = read();
  if (got == Next::record) {
    this->fields(fields);
  } else {
    fields.clear();
  }
  return got;
}

}  // namespace quillet::import
