#ifndef QUILLET_CONVERT_RUN_CONVERSION_H
#define QUILLET_CONVERT_RUN_CONVERSION_H

#include <cstdint>
#include <string>

#include "convert/conversion_request.h"
#include "convert/line_source.h"
#include "convert/source_shape.h"

namespace quillet::convert {

// What came of a conversion: 0 or a QLT_CONV_ code, and whether the second pass read the whole
// source into an open database. From that point on a caller's record shows its info text with
// the carriage returns made blanks, whatever came of writing the file; the edge makes that
// change.
struct Converted {
  std::int32_t status = 0;
  bool recordsRead = false;
};

// Converts the request's source file into the database file its output path names: the whole
// of QltDllConv once the job is found, but the install step and what goes back to the caller.
// Never writes the last-error cell.
Converted convertSourceFile(const ConversionRequest& request);

// The conversion of source's lines into the database file at path (as outputName gives it),
// as request asks, with its creator and type data (its source path is not used): both passes,
// the database written beside the target and put in its place. Gives, besides the outcome, what
// the first pass settled and the records written, in shape. Nothing is queued. Holds no state
// outside the call, so conversions on other threads may run beside it.
Converted convertLines(const std::string& path, const ConversionRequest& request,
                       LineSource& source, SourceShape& shape);

// convertLines for a source whose shape is already settled, as the first pass would settle it
// (ShapeScan): only the second pass reads the lines.
Converted convertShapedLines(const std::string& path, const ConversionRequest& request,
                             LineSource& source, SourceShape& shape);

}  // namespace quillet::convert

#endif
