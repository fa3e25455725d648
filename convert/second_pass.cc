#include "convert/second_pass.h"

#include "api/job.h"
#include "convert/blank_line.h"
#include "convert/pool_copy.h"
#include "convert/read_line.h"
#include "convert/split_record.h"
#include "convert/strip_line_end.h"

namespace quillet {

std::int32_t fillCells(ConversionJob& job, const ConversionOptions& options, LabelMode mode,
                       platform::BufferedReader& source, std::span<char> line, SourceShape& shape,
                       CellGrid& grid) {
  if (!source.seek(0)) return QLT_CONV_SOURCE;
  if (mode == LabelMode::firstLine) readLine(line, source);
  const bool skipBlank = options.skipBlankLines != 0;
  // The lines still to come that give records; a skipped blank line is one less.
  std::uint64_t recordLines = shape.recordCount;
  std::size_t rows = 0;
  while (rows < recordLines && rows < grid.rows()) {
    char* text = readLine(line, source);
    if (text == nullptr) break;
    const std::string_view stripped = stripLineEnd(text);
    if (skipBlank && isBlankLine(text)) {
      --recordLines;
      continue;
    }
    if (grid.fields() > 0) {
      char* copy = poolCopy(job, stripped);
      if (copy == nullptr) return QLT_CONV_NO_MEMORY;
      splitRecord(copy, grid.row(rows));
    }
    ++rows;
  }
  if (source.failed()) return QLT_CONV_SOURCE;
  // A source that shrank since the first pass gave fewer rows: only those are written.
  shape.rowCount = rows;
  grid.keepRows(rows);
  return 0;
}

}  // namespace quillet
