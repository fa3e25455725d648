#include "convert/run_conversion.h"

#include <array>
#include <string>
#include <string_view>

#include "api/job.h"
#include "convert/cell_grid.h"
#include "convert/database_records.h"
#include "convert/first_pass.h"
#include "convert/label_mode.h"
#include "convert/option_text.h"
#include "convert/output_name.h"
#include "convert/read_line.h"
#include "convert/replacement_output.h"
#include "convert/second_pass.h"
#include "convert/source_shape.h"
#include "format/byte_order.h"
#include "format/database_header.h"
#include "format/database_writer.h"
#include "format/four_char_code.h"

namespace quillet {
namespace {

// The header's name field keeps its terminating zero: the handheld needs it, and readers of
// this file format refuse a name field without one.
constexpr std::size_t kMaxNameLength = format::kNameSize - 1;

format::DatabaseHeader headerFor(const ConversionJob& job, const ConversionOptions& options) {
  format::DatabaseHeader header;
  format::setDatabaseName(header, slotText(options.databaseName).substr(0, kMaxNameLength));
  header.attributes = options.backupFlag != 0 ? format::kBackupAttribute : 0;
  const std::uint32_t code = format::fourCharCode(slotText(job.creator));
  header.type = code;
  header.creator = code;
  return header;
}

// Reads the source twice: once for its shape, once for its cells.
std::int32_t readSource(ConversionJob& job, const ConversionOptions& options, SourceShape& shape,
                        CellGrid& grid) {
  platform::BufferedReader source(platform::File::openRead(job.sourcePath));
  if (!source.isOpen()) return QLT_CONV_SOURCE;
  // One line buffer serves both passes.
  static std::array<char, kLineBufferSize> line;
  const LabelMode mode = labelModeOf(options);
  if (const std::int32_t status = scanSource(job, options, mode, source, line, shape)) {
    return status;
  }
  if (shape.rowCount > format::kMaxDataRecords) return QLT_CONV_TOO_MANY_RECORDS;
  if (!grid.reserve(shape.rowCount, shape.fieldCount)) return QLT_CONV_NO_MEMORY;
  return fillCells(job, options, mode, source, line, shape, grid);
}

std::int32_t writeDatabase(const std::string& path, const ConversionJob& job,
                           ConversionOptions& options, const SourceShape& shape,
                           const CellGrid& grid) {
  ReplacementOutput output;
  if (!output.open(path)) return QLT_CONV_OUTPUT;
  // The rows filled: fewer than the grid holds when the source shrank between the passes.
  const auto records = static_cast<std::size_t>(shape.rowCount);
  format::DatabaseWriter db(output.writer(), headerFor(job, options), records);
  if (!db.hasRecordList()) return QLT_CONV_NO_MEMORY;
  if (!writeDatabaseRecords(db, shape, grid, options, job) || !output.commit()) {
    return QLT_CONV_OUTPUT;
  }
  return 0;
}

}  // namespace

std::int32_t runConversion(ConversionJob& job, ConversionOptions& options) {
  const std::string path = outputName(slotText(options.outputPath));
  if (slotText(options.databaseName).empty()) return QLT_CONV_NO_NAME;
  if (!format::probeByteOrder()) return QLT_CONV_BYTE_ORDER;

  SourceShape shape;
  CellGrid grid;
  if (const std::int32_t status = readSource(job, options, shape, grid)) return status;
  if (const std::int32_t status = writeDatabase(path, job, options, shape, grid)) return status;

  if (options.installAfter != 0) {
    const std::string user(slotText(options.userName));
    if (QltDllInstallOneFile(user.c_str(), path.c_str()) != 0) return QLT_CONV_INSTALL;
  }
  return 0;
}

}  // namespace quillet
