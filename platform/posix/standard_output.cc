#include "platform/standard_output.h"

namespace quillet::platform {

// POSIX streams never translate line ends.
bool useBinaryStandardOutput() { return true; }

}  // namespace quillet::platform
