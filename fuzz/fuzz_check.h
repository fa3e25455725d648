#ifndef QUILLET_FUZZ_FUZZ_CHECK_H
#define QUILLET_FUZZ_FUZZ_CHECK_H

#include <cstdio>
#include <cstdlib>

namespace quillet::fuzz {

// Ends the run when a property of the library does not hold for an input: libFuzzer keeps the
// input as a finding, and a corpus replay fails with the message.
[[noreturn]] inline void fail(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: property failed: %s\n", file, line, condition);
  std::fflush(stderr);
  std::abort();
}

}  // namespace quillet::fuzz

#define FUZZ_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : ::quillet::fuzz::fail(#condition, __FILE__, __LINE__))

#endif
