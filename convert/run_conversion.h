#ifndef QUILLET_CONVERT_RUN_CONVERSION_H
#define QUILLET_CONVERT_RUN_CONVERSION_H

#include <cstdint>
#include <string>

#include "api/quillet.h"
#include "convert/line_source.h"
#include "convert/source_shape.h"

namespace quillet::api {
struct ConversionJob;
}

namespace quillet::convert {

// Converts the job's source into the database file that options name, and queues it for
// installation when they ask: the whole of QltDllConv once the job is found. Gives 0 or a
// QLT_CONV_ code. Never writes the last-error cell itself; only the install step
// (QltDllInstallOneFile) may. Texts of options are read within their slots' widths; the only
// change made to options is the info text's carriage returns, which become blanks.
std::int32_t runConversion(api::ConversionJob& job, ConversionOptions& options);

// The conversion of source's lines into the database file at path (as outputName gives it),
// with options and the job's creator and type data (its source path is not used): both passes,
// the database written beside the target and put in its place. Gives 0 or a QLT_CONV_ code
// and, in shape, what the first pass settled and the records written. Nothing is queued. Holds
// no state outside the call, so conversions on other threads may run beside it.
std::int32_t convertLines(const std::string& path, const api::ConversionJob& job,
                          ConversionOptions& options, LineSource& source, SourceShape& shape);

// convertLines for a source whose shape is already settled, as the first pass would settle it
// (ShapeScan): only the second pass reads the lines.
std::int32_t convertShapedLines(const std::string& path, const api::ConversionJob& job,
                                ConversionOptions& options, LineSource& source, SourceShape& shape);

}  // namespace quillet::convert

#endif
