/*
 * Hands the copying to job.pool; callers need only ConversionJob's forward declaration.
 */
#include "convert/pool_copy.h"

#include "api/job.h"

namespace quillet {

char* poolCopy(ConversionJob& job, std::string_view text) { return job.pool.copy(text); }

}  // namespace quillet
