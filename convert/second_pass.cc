#include "convert/second_pass.h"

#include <optional>
#include <string_view>

#include "convert/compose/composed_line.h"
#include "convert/compose/line_record.h"
#include "convert/scan/fields.h"
#include "convert/scan/read_line.h"

namespace quillet::convert {

std::int32_t streamRecords(const ConversionOptions& options, LabelMode mode,
                           platform::BufferedReader& source, std::span<char> line, char* record,
                           const SourceShape& shape, format::DatabaseWriter* db,
                           std::size_t& rows) {
  // Without fields a record is the marker and the closing bytes alone: no record room is made.
  char noFields[lineRecordBound(0)];
  char* into = shape.fieldCount > 0 ? record : noFields;
  rows = 0;
  // What the reader still holds from the first pass is not used: the lines are read anew.
  if (!source.seekAnew(0)) return QLT_CONV_SOURCE;
  if (mode == LabelMode::firstLine) readLine(line, source);
  const bool skipBlank = options.skipBlankLines != 0;
  const auto planned = static_cast<std::size_t>(shape.rowCount);
  // The lines still to come that give records; a skipped blank line is one less.
  std::uint64_t recordLines = shape.recordCount;
  while (rows < recordLines && rows < planned) {
    // Most lines are found and composed in one scan of the reader's buffer; the others are
    // read and then composed.
    std::size_t size = 0;
    if (const std::optional<ComposedLine> composed =
            takeComposedLine(source, shape.fieldCount, into)) {
      if (skipBlank && composed->blank) {
        --recordLines;
        continue;
      }
      size = composed->size;
    } else {
      const std::optional<std::string_view> next = nextLineText(line, source);
      if (!next) break;
      const std::string_view stripped = *next;
      if (skipBlank && isBlankLine(stripped)) {
        --recordLines;
        continue;
      }
      if (db != nullptr) size = composeLineRecord(stripped, shape.fieldCount, into);
    }
    if (db != nullptr) db->writeRecordBody(format::RecordCategory::kDataRecords, {into, size});
    ++rows;
  }
  return source.failed() ? QLT_CONV_SOURCE : 0;
}

}  // namespace quillet::convert
