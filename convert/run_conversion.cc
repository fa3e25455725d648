#include "convert/run_conversion.h"

#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "api/quillet.h"
#include "convert/compose/record_room.h"
#include "convert/database_records.h"
#include "convert/file_lines.h"
#include "convert/first_pass.h"
#include "convert/options/label_mode.h"
#include "convert/options/output_name.h"
#include "convert/replacement_output.h"
#include "convert/scan/read_line.h"
#include "convert/second_pass.h"
#include "convert/source_shape.h"
#include "format/byte_order.h"
#include "format/database_header.h"
#include "format/database_writer.h"
#include "format/four_char_code.h"

namespace quillet::convert {
namespace {

// The header's name field keeps its terminating zero: the handheld needs it, and readers of
// this file format refuse a name field without one.
constexpr std::size_t kMaxNameLength = format::kNameSize - 1;

format::DatabaseHeader headerFor(const ConversionRequest& request) {
  format::DatabaseHeader header;
  format::setDatabaseName(header, request.databaseName.substr(0, kMaxNameLength));
  header.attributes = request.backup ? format::kBackupAttribute : 0;
  const std::uint32_t code = format::fourCharCode(request.creator);
  header.type = code;
  header.creator = code;
  return header;
}

// The room for one composed data record, made for each conversion with records and fields.
struct RecordRoom {
  std::unique_ptr<char[]> bytes;
  bool make(const SourceShape& shape) {
    if (shape.rowCount == 0 || shape.fieldCount == 0) return true;
    bytes.reset(new (std::nothrow) char[kLineRecordRoom]);
    return bytes != nullptr;
  }
};

// The second pass and the database around it. Each record goes to the output as soon as its
// line is read. A source that shrank since the first pass gives fewer records than the record
// list was made for: the database is then begun again, in a new temporary file, for the
// records this pass found, and the source read once more. A failed output, or none, still has
// the source read to its end, so that a failing read gives QLT_CONV_SOURCE as it would have
// before anything was written.
Converted convertRecords(const std::string& path, const ConversionRequest& request, LabelMode mode,
                         LineSource& source, std::span<char> line, char* record,
                         SourceShape& shape) {
  ReplacementOutput output;
  Converted converted;
  for (;;) {
    const bool opened = output.open(path);
    std::optional<format::DatabaseWriter> db;
    if (opened) {
      db.emplace(output.writer(), headerFor(request), static_cast<std::size_t>(shape.rowCount));
    }
    const bool writing = opened && db->hasRecordList();
    bool written = writing && writeDatabaseFront(*db, shape, request);
    std::size_t rows = 0;
    converted.status =
        streamRecords(request, mode, source, line, record, shape, writing ? &*db : nullptr, rows);
    if (converted.status != 0) return converted;
    converted.status = !opened ? QLT_CONV_OUTPUT : !writing ? QLT_CONV_NO_MEMORY : 0;
    if (converted.status != 0) return converted;
    converted.recordsRead = true;
    if (rows < shape.rowCount) {
      shape.rowCount = rows;
      continue;
    }
    written = written && db->finish();
    // The source is closed before the new file takes the target's place, which may be the
    // source itself.
    source.close();
    converted.status = written && output.commit() ? 0 : QLT_CONV_OUTPUT;
    return converted;
  }
}

// The line buffers of one conversion: one serves both passes, the label line keeps its own.
struct LineBuffers {
  std::unique_ptr<char[]> bytes{new (std::nothrow) char[2 * kLineBufferSize]};
  std::span<char> line() { return {bytes.get(), kLineBufferSize}; }
  std::span<char> labelLine() { return {bytes.get() + kLineBufferSize, kLineBufferSize}; }
};

// The second pass and the database around it, for a shape settled already.
Converted convertWithShape(const std::string& path, const ConversionRequest& request,
                           LineSource& source, std::span<char> line, SourceShape& shape) {
  if (shape.rowCount > format::kMaxDataRecords) return {QLT_CONV_TOO_MANY_RECORDS};
  RecordRoom room;
  if (!room.make(shape)) return {QLT_CONV_NO_MEMORY};
  return convertRecords(path, request, labelModeOf(request), source, line, room.bytes.get(), shape);
}

}  // namespace

Converted convertLines(const std::string& path, const ConversionRequest& request,
                       LineSource& source, SourceShape& shape) {
  LineBuffers buffers;
  if (buffers.bytes == nullptr) return {QLT_CONV_NO_MEMORY};
  if (const std::int32_t status = scanSource(request, labelModeOf(request), source, buffers.line(),
                                             buffers.labelLine(), shape)) {
    return {status};
  }
  return convertWithShape(path, request, source, buffers.line(), shape);
}

Converted convertShapedLines(const std::string& path, const ConversionRequest& request,
                             LineSource& source, SourceShape& shape) {
  std::unique_ptr<char[]> line(new (std::nothrow) char[kLineBufferSize]);
  if (line == nullptr) return {QLT_CONV_NO_MEMORY};
  return convertWithShape(path, request, source, {line.get(), kLineBufferSize}, shape);
}

Converted convertSourceFile(const ConversionRequest& request) {
  const std::string path = outputName(request.outputPath);
  if (request.databaseName.empty()) return {QLT_CONV_NO_NAME};
  if (!format::probeByteOrder()) return {QLT_CONV_BYTE_ORDER};

  const std::string sourcePath(request.sourcePath);
  platform::BufferedReader reader(platform::File::openRead(sourcePath.c_str()));
  if (!reader.isOpen()) return {QLT_CONV_SOURCE};
  FileLines lines(reader);
  SourceShape shape;
  return convertLines(path, request, lines, shape);
}

}  // namespace quillet::convert
