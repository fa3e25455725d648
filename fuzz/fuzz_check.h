#ifndef QUILLET_FUZZ_FUZZ_CHECK_H
#define QUILLET_FUZZ_FUZZ_CHECK_H

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace quillet::fuzz {

// Ends the run when a property of the library does not hold for an input: libFuzzer keeps the
// input as a finding, and a corpus replay fails with the message.
[[noreturn]] inline void fail(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: property failed: %s\n", file, line, condition);
  std::fflush(stderr);
  std::abort();
}

// A text with its unprintable bytes escaped, for messages.
inline std::string shown(std::string_view text) {
  std::string out;
  for (const char c : text.substr(0, 200)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '\\') {
      out += c;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    }
  }
  if (text.size() > 200) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

inline void checkText(std::string_view expected, std::string_view actual, const char* what,
                      const char* file, int line) {
  if (expected == actual) return;
  std::fprintf(stderr, "%s:%d: %s\n  expected \"%s\"\n  got      \"%s\"\n", file, line, what,
               shown(expected).c_str(), shown(actual).c_str());
  fail("the texts are equal", file, line);
}

}  // namespace quillet::fuzz

#define FUZZ_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : ::quillet::fuzz::fail(#condition, __FILE__, __LINE__))

// Compares a text the library gave with the one it should have given.
#define FUZZ_CHECK_TEXT(expected, actual) \
  ::quillet::fuzz::checkText((expected), (actual), #actual, __FILE__, __LINE__)

#endif
