/*
 * Reads and changes environment variables through the Win32 calls.
 */
#include <windows.h>

#include "tests/support/test_environment.h"

namespace quillet::test {

std::optional<std::string> environmentVariable(const char* name) {
  // This size counts the NUL, the later length does not: "abc" gives 4, then 3, and resize drops
  // the NUL.
  const DWORD size = GetEnvironmentVariableA(name, nullptr, 0);
  if (size == 0) return std::nullopt;
  std::string value(size, '\0');
  const DWORD length = GetEnvironmentVariableA(name, value.data(), size);
  value.resize(length);
  return value;
}

void setEnvironmentVariable(const char* name, const std::optional<std::string>& value) {
  SetEnvironmentVariableA(name, value ? value->c_str() : nullptr);
}

}  // namespace quillet::test
