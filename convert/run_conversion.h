#ifndef QUILLET_CONVERT_RUN_CONVERSION_H
#define QUILLET_CONVERT_RUN_CONVERSION_H

#include <cstdint>

#include "api/quillet.h"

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

}  // namespace quillet::convert

#endif
