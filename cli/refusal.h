#ifndef QUILLET_CLI_REFUSAL_H
#define QUILLET_CLI_REFUSAL_H

#include <cstdio>
#include <string>

#include "cli/exit_codes.h"
#include "text/escaped_text.h"

namespace quillet::cli {

using text::escaped;

// A refusal of the arguments or of the input: said on standard error, exit code 2. The names
// and texts the message repeats are escaped already (escaped_text.h).
inline int refuse(const std::string& message) {
  std::fprintf(stderr, "quillet: %s\n", message.c_str());
  return kRefused;
}

// The source changed between the passes that read it, so that what was checked may not be what
// would be converted: said on standard error, exit code 1. path is the source as the user named
// it.
inline int sourceChanged(const std::string& path) {
  std::fprintf(stderr,
               "quillet: %s: it changed while it was read; convert it again when nothing writes "
               "to it\n",
               escaped(path).c_str());
  return kFailed;
}

}  // namespace quillet::cli

#endif
