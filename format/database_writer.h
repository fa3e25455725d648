#ifndef QUILLET_FORMAT_DATABASE_WRITER_H
#define QUILLET_FORMAT_DATABASE_WRITER_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "format/database_header.h"
#include "format/database_layout.h"
#include "format/record_entry.h"
#include "platform/buffered_file.h"

namespace quillet::format {

// Writes one database file front to back and then rewrites its front. In order:
//   DatabaseWriter db(out, header, n)   header gives name, attributes, type and creator
//   db.hasRecordList()                  false: more than kMaxDataRecords, or no memory
//   db.begin()                          header, list placeholder, 00 00, application info
//   db.writeRecord(category, fields)    labels, preferences, types, lengths, then n data records
//   db.finish()                         rewind, header and list again, flush
//
// A record's list position is the order of its writing, its unique ID that position plus 1, and
// its offset the writer's position when it starts. Every step reports whether its bytes were
// written; once the underlying writer has failed, every later step fails too. Closing the writer
// stays with the caller, who must check that as well.
class DatabaseWriter {
 public:
  // Keeps header, filling in its record count, unique-ID seed and application-info offset, and
  // makes room for the list of dataRecordCount + 4 entries. Nothing is written yet.
  DatabaseWriter(platform::BufferedWriter& out, const DatabaseHeader& header,
                 std::size_t dataRecordCount);
  DatabaseWriter(const DatabaseWriter&) = delete;
  DatabaseWriter& operator=(const DatabaseWriter&) = delete;

  // False when dataRecordCount is above kMaxDataRecords or the list's memory could not be had;
  // every other step then fails without writing.
  bool hasRecordList() const { return entries_ != nullptr; }

  // Writes the provisional header (application-info offset 0), a placeholder list of its final
  // size, the two zero bytes and the application-info block, noting where the block starts.
  bool begin();

  // Writes one whole record of category holding fields 0, 1, ... (a null text is empty).
  bool writeRecord(RecordCategory category, std::span<const std::string_view> fields);
  bool writeRecord(RecordCategory category, std::span<const char* const> fields);
  // The same for a body already laid out as a field list (marker, fields, closing bytes).
  bool writeRecordBody(RecordCategory category, std::span<const char> body);
  // Where the next record's body of up to size bytes may be laid out in the output's own buffer,
  // so that it is not copied there; nullptr when there is no such room (writeRecordBody then).
  char* roomForBody(std::size_t size) { return hasRecordList() ? out_.spare(size) : nullptr; }
  // writeRecordBody for the size bytes laid out where roomForBody said.
  bool keepBody(RecordCategory category, std::size_t size);

  // The same, a piece at a time: startRecord, then writeField per field in index order (with
  // appendText for further pieces of the same text), then endRecord.
  bool startRecord(RecordCategory category);
  bool writeField(std::uint8_t index, std::string_view text);
  bool appendText(std::string_view text);
  bool endRecord();

  // Rewinds to the start and writes the header and the record list again, now with the
  // application-info offset, the records' offsets, categories and unique IDs; then flushes.
  // False as well when fewer records were started than the list holds.
  bool finish();

  const DatabaseHeader& header() const { return header_; }
  std::span<const RecordEntry> entries() const { return {entries_.get(), entryCount_}; }
  std::size_t recordsStarted() const { return next_; }

 private:
  // Takes the next list position for a record of category starting here.
  bool noteRecord(RecordCategory category);

  platform::BufferedWriter& out_;
  DatabaseHeader header_;
  std::size_t dataRecordCount_;
  std::size_t entryCount_ = 0;
  std::unique_ptr<RecordEntry[]> entries_;
  std::size_t next_ = 0;  // list position of the next record to start
};

}  // namespace quillet::format

#endif
