#include "convert/second_pass.h"

#include <optional>
#include <string_view>

#include "convert/compose/line_record.h"
#include "convert/compose/record_room.h"

namespace quillet::convert {

std::int32_t streamRecords(const ConversionRequest& request, LabelMode mode, LineSource& source,
                           std::span<char> line, char* record, const SourceShape& shape,
                           format::DatabaseWriter* db, std::size_t& rows) {
  // Without fields a record is the marker and the closing bytes alone: no record room is made.
  char noFields[lineRecordBound(0)];
  char* into = shape.fieldCount > 0 ? record : noFields;
  rows = 0;
  if (!source.restart()) return QLT_CONV_SOURCE;
  if (mode == LabelMode::firstLine) source.nextText(line);
  const bool skipBlank = request.skipBlankLines;
  const auto planned = static_cast<std::size_t>(shape.rowCount);
  // The lines still to come that give records; a skipped blank line is one less.
  std::uint64_t recordLines = shape.recordCount;
  // Most records are laid out straight in the output's buffer; the room serves when it is full.
  const std::size_t room = shape.fieldCount > 0 ? kLineRecordRoom : sizeof noFields;
  while (rows < recordLines && rows < planned) {
    char* placed = db != nullptr ? db->roomForBody(room) : nullptr;
    char* out = placed != nullptr ? placed : into;
    const std::optional<ComposedLine> composed =
        source.nextComposed(line, shape.fieldCount, out, db != nullptr);
    if (!composed) break;
    if (skipBlank && composed->blank) {
      --recordLines;
      continue;
    }
    if (placed != nullptr) {
      db->keepBody(format::RecordCategory::kDataRecords, composed->size);
    } else if (db != nullptr) {
      db->writeRecordBody(format::RecordCategory::kDataRecords, {into, composed->size});
    }
    ++rows;
  }
  return source.failed() ? QLT_CONV_SOURCE : 0;
}

}  // namespace quillet::convert
