#ifndef QUILLET_CONVERT_POOL_COPY_H
#define QUILLET_CONVERT_POOL_COPY_H

#include <string_view>

namespace quillet {

struct ConversionJob;

// Copies text, with a terminating zero, into a new block of the job's pool and gives the copy,
// or nullptr when no memory is left. The copy may be changed in place (split into cells) and
// stays where it is until the job is released (QltDllReset).
char* poolCopy(ConversionJob& job, std::string_view text);

}  // namespace quillet

#endif
