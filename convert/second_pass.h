#ifndef QUILLET_CONVERT_SECOND_PASS_H
#define QUILLET_CONVERT_SECOND_PASS_H

#include <cstddef>
#include <cstdint>
#include <span>

#include "api/quillet.h"
#include "convert/conversion_request.h"
#include "convert/line_source.h"
#include "convert/options/label_mode.h"
#include "convert/source_shape.h"
#include "format/database_writer.h"

namespace quillet::convert {

// Reads the source again from its start and writes one data record through db for each record
// line, at most shape.rowCount of them: the line's first shape.fieldCount fields, composed in
// record (room for kLineRecordRoom bytes; unused without fields) and written
// whole. A line with fewer fields gets empty ones at its end; fields beyond the field count are
// ignored. Blank lines give no record when the request skips them. Without db (no output to
// write to) the lines are only read, so that a read failure still shows. Every line is read
// even after a write failed. Gives QLT_CONV_SOURCE when rewinding or a read failed, else 0, and
// the number of records made in rows (fewer than shape.rowCount when the source shrank).
std::int32_t streamRecords(const ConversionRequest& request, LabelMode mode, LineSource& source,
                           std::span<char> line, char* record, const SourceShape& shape,
                           format::DatabaseWriter* db, std::size_t& rows);

}  // namespace quillet::convert

#endif
