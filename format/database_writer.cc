/*
 * Produces a database file and then overwrites its front, because record offsets are known only
 * once the bodies are placed. begin() lays down a header and list of final size, every call that
 * starts a record goes through noteRecord(), which stores the current position in the next entry,
 * and finish() seeks back to replace both. The steps share next_ and header_.appInfoOffset, which
 * finish() checks before it touches the output.
 */
#include "format/database_writer.h"

#include <new>

#include "format/app_info_block.h"
#include "format/field_list.h"

namespace quillet::format {
namespace {

// Record offsets are 32 bits wide in the list.
constexpr std::int64_t kMaxOffset = 0xFFFFFFFF;

}  // namespace

DatabaseWriter::DatabaseWriter(platform::BufferedWriter& out, const DatabaseHeader& header,
                               std::size_t dataRecordCount)
    : out_(out), header_(header), dataRecordCount_(dataRecordCount) {
  if (dataRecordCount > kMaxDataRecords) return;
  entryCount_ = dataRecordCount + kSpecialRecordCount;
  entries_.reset(new (std::nothrow) RecordEntry[entryCount_]());
  if (!entries_) {
    entryCount_ = 0;
    return;
  }
  // The cast loses nothing: at most 65531 + 4 = 65535 entries.
  header_.recordCount = static_cast<std::uint16_t>(entryCount_);
  header_.uniqueIdSeed = static_cast<std::uint32_t>(entryCount_);
  // Zero stands for "not placed yet" until begin() sets the offset; finish() refuses to run while
  // it remains.
  header_.appInfoOffset = 0;
}

bool DatabaseWriter::begin() {
  if (!hasRecordList()) return false;
  if (!writeHeader(header_, out_) || !writeRecordList(entries(), dataRecordCount_, out_) ||
      !writeFieldIndex(0, out_)) {
    return false;
  }
  // In a file written from position 0 with 2 data records, this is 78 + 6 * 8 + 2 = 128.
  const std::int64_t appInfoAt = out_.position();
  if (appInfoAt > kMaxOffset) return false;
  header_.appInfoOffset = static_cast<std::uint32_t>(appInfoAt);
  return writeAppInfo(AppInfoBlock{}, out_);
}

bool DatabaseWriter::writeRecord(RecordCategory category,
                                 std::span<const std::string_view> fields) {
  // The order matters: an oversized field list must not use up a list position, and the offset
  // must be noted before the body's first byte goes out.
  return fields.size() <= kMaxFields && noteRecord(category) && writeFieldList(fields, out_);
}

bool DatabaseWriter::writeRecord(RecordCategory category, std::span<const char* const> fields) {
  return fields.size() <= kMaxFields && noteRecord(category) && writeFieldList(fields, out_);
}

bool DatabaseWriter::writeRecordBody(RecordCategory category, std::span<const char> body) {
  return noteRecord(category) && out_.write(body);
}

bool DatabaseWriter::keepBody(RecordCategory category, std::size_t size) {
  if (!noteRecord(category)) return false;
  out_.wrote(size);
  return true;
}

bool DatabaseWriter::startRecord(RecordCategory category) {
  return noteRecord(category) && writeRecordStart(out_);
}

bool DatabaseWriter::noteRecord(RecordCategory category) {
  if (!hasRecordList() || next_ >= entryCount_) return false;
  const std::int64_t at = out_.position();
  if (at > kMaxOffset) return false;
  RecordEntry& entry = entries_[next_];
  entry.offset = static_cast<std::uint32_t>(at);
  entry.attributes = static_cast<std::uint8_t>(category) & kCategoryMask;
  // The ID is at most 65535 and the position was checked above, so this cannot fail.
  setUniqueId({entries_.get(), entryCount_}, next_, static_cast<std::uint32_t>(next_ + 1));
  ++next_;
  return true;
}

bool DatabaseWriter::writeField(std::uint8_t index, std::string_view text) {
  return writeFieldIndex(index, out_) && writeFieldText(text, out_);
}

bool DatabaseWriter::appendText(std::string_view text) { return writeFieldText(text, out_); }

bool DatabaseWriter::endRecord() { return writeRecordEnd(out_); }

bool DatabaseWriter::finish() {
  if (!hasRecordList() || next_ != entryCount_ || header_.appInfoOffset == 0) return false;
  // Both parts have the same length as in begin(), so the bytes after the list stay as they were.
  return out_.seek(0) && writeHeader(header_, out_) &&
         writeRecordList(entries(), dataRecordCount_, out_) && out_.flush();
}

}  // namespace quillet::format
