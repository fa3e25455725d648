/*
 * Stops newline translation on standard output.
 */
#include "platform/standard_output.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace quillet::platform {

bool useBinaryStandardOutput() {
  // Bytes already buffered must leave under the old mode.
  std::fflush(stdout);
  return _setmode(_fileno(stdout), _O_BINARY) != -1;
}

}  // namespace quillet::platform
