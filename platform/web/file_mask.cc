/*
 * Acts on the whole process, and only on files created after the call.
 */
#include "platform/web/file_mask.h"

#include <sys/stat.h>

namespace quillet::platform {

void useUsualFileMask() { ::umask(022); }

}  // namespace quillet::platform
