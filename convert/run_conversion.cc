#include "convert/run_conversion.h"

#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "api/job.h"
#include "convert/compose/record_room.h"
#include "convert/database_records.h"
#include "convert/file_lines.h"
#include "convert/first_pass.h"
#include "convert/options/label_mode.h"
#include "convert/options/option_text.h"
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

format::DatabaseHeader headerFor(const api::ConversionJob& job, const ConversionOptions& options) {
  format::DatabaseHeader header;
  format::setDatabaseName(header, slotText(options.databaseName).substr(0, kMaxNameLength));
  header.attributes = options.backupFlag != 0 ? format::kBackupAttribute : 0;
  const std::uint32_t code = format::fourCharCode(slotText(job.creator));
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
std::int32_t convertRecords(const std::string& path, const api::ConversionJob& job,
                            ConversionOptions& options, LabelMode mode, LineSource& source,
                            std::span<char> line, char* record, SourceShape& shape) {
  ReplacementOutput output;
  for (;;) {
    const bool opened = output.open(path);
    std::optional<format::DatabaseWriter> db;
    if (opened) {
      db.emplace(output.writer(), headerFor(job, options),
                 static_cast<std::size_t>(shape.rowCount));
    }
    const bool writing = opened && db->hasRecordList();
    bool written = writing && writeDatabaseFront(*db, shape, options, job);
    std::size_t rows = 0;
    if (const std::int32_t status = streamRecords(options, mode, source, line, record, shape,
                                                  writing ? &*db : nullptr, rows)) {
      return status;
    }
    if (!opened) return QLT_CONV_OUTPUT;
    if (!writing) return QLT_CONV_NO_MEMORY;
    blankInfoText(options);
    if (rows < shape.rowCount) {
      shape.rowCount = rows;
      continue;
    }
    written = written && db->finish();
    // The source is closed before the new file takes the target's place, which may be the
    // source itself.
    source.close();
    return written && output.commit() ? 0 : QLT_CONV_OUTPUT;
  }
}

// The line buffers of one conversion: one serves both passes, the label line keeps its own.
struct LineBuffers {
  std::unique_ptr<char[]> bytes{new (std::nothrow) char[2 * kLineBufferSize]};
  std::span<char> line() { return {bytes.get(), kLineBufferSize}; }
  std::span<char> labelLine() { return {bytes.get() + kLineBufferSize, kLineBufferSize}; }
};

// The second pass and the database around it, for a shape settled already.
std::int32_t convertWithShape(const std::string& path, const api::ConversionJob& job,
                              ConversionOptions& options, LineSource& source, std::span<char> line,
                              SourceShape& shape) {
  if (shape.rowCount > format::kMaxDataRecords) return QLT_CONV_TOO_MANY_RECORDS;
  RecordRoom room;
  if (!room.make(shape)) return QLT_CONV_NO_MEMORY;
  return convertRecords(path, job, options, labelModeOf(options), source, line, room.bytes.get(),
                        shape);
}

}  // namespace

std::int32_t convertLines(const std::string& path, const api::ConversionJob& job,
                          ConversionOptions& options, LineSource& source, SourceShape& shape) {
  LineBuffers buffers;
  if (buffers.bytes == nullptr) return QLT_CONV_NO_MEMORY;
  if (const std::int32_t status = scanSource(options, labelModeOf(options), source, buffers.line(),
                                             buffers.labelLine(), shape)) {
    return status;
  }
  return convertWithShape(path, job, options, source, buffers.line(), shape);
}

std::int32_t convertShapedLines(const std::string& path, const api::ConversionJob& job,
                                ConversionOptions& options, LineSource& source,
                                SourceShape& shape) {
  std::unique_ptr<char[]> line(new (std::nothrow) char[kLineBufferSize]);
  if (line == nullptr) return QLT_CONV_NO_MEMORY;
  return convertWithShape(path, job, options, source, {line.get(), kLineBufferSize}, shape);
}

std::int32_t runConversion(api::ConversionJob& job, ConversionOptions& options) {
  const std::string path = outputName(slotText(options.outputPath));
  if (slotText(options.databaseName).empty()) return QLT_CONV_NO_NAME;
  if (!format::probeByteOrder()) return QLT_CONV_BYTE_ORDER;

  platform::BufferedReader reader(platform::File::openRead(job.sourcePath));
  if (!reader.isOpen()) return QLT_CONV_SOURCE;
  FileLines lines(reader);
  SourceShape shape;
  if (const std::int32_t status = convertLines(path, job, options, lines, shape)) return status;

  if (options.installAfter != 0) {
    const std::string user(slotText(options.userName));
    if (QltDllInstallOneFile(user.c_str(), path.c_str()) != 0) return QLT_CONV_INSTALL;
  }
  return 0;
}

}  // namespace quillet::convert
