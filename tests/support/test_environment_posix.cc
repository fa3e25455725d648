/*
 * Reads and changes environment variables through the C library.
 */
#include <stdlib.h>

#include "tests/support/test_environment.h"

namespace quillet::test {

std::optional<std::string> environmentVariable(const char* name) {
  const char* value = ::getenv(name);
  // A variable set to empty text gives an empty string; std::nullopt means it is not set.
  return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

void setEnvironmentVariable(const char* name, const std::optional<std::string>& value) {
  if (value) {
    ::setenv(name, value->c_str(), 1);
  } else {
    ::unsetenv(name);
  }
}

}  // namespace quillet::test
