/*
 * Sends bytes to stdout through stdio and remembers the first error, so that callers may write
 * freely and ask finish once for the outcome.
 */
#include "cli/checked_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quillet::cli {
namespace {

// EIO stands in where the failed call left errno at 0; otherwise error_ would stay 0 and hide the
// failure.
int currentError() { return errno != 0 ? errno : EIO; }

}  // namespace

void CheckedOutput::write(std::string_view bytes) {
  if (error_ != 0 || bytes.empty()) return;
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) error_ = currentError();
}

bool CheckedOutput::finish() {
  if (error_ == 0) {
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) error_ = currentError();
  }
  if (error_ == 0 || error_ == EPIPE) return true;
  std::fprintf(stderr,
               "quillet: standard output: a write failed (%s); check the disk or the program it "
               "goes to\n",
               std::strerror(error_));
  return false;
}

}  // namespace quillet::cli
