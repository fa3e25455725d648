/*
 * Holders that change the process's environment or current folder and put the old state back when
 * they go. That state is shared, so nested holders must end in reverse order.
 */
#include "tests/support/test_environment.h"

namespace quillet::test {

#if defined(_WIN32)
constexpr char kPathListSeparator = ';';
#else
constexpr char kPathListSeparator = ':';
#endif

// previous_ is read before the body overwrites the variable.
ScopedEnvironmentVariable::ScopedEnvironmentVariable(const char* name,
                                                     const std::optional<std::string>& value)
    : name_(name), previous_(environmentVariable(name)) {
  setEnvironmentVariable(name, value);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable() {
  setEnvironmentVariable(name_.c_str(), previous_);
}

// With PATH "/bin", the folder "/a" gives "/a:/bin" on POSIX.
FirstOnPath::FirstOnPath(const std::string& folder)
    : path_("PATH", folder + kPathListSeparator + environmentVariable("PATH").value_or("")) {}

ScopedCurrentFolder::ScopedCurrentFolder(const std::filesystem::path& folder)
    : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(folder);
}

ScopedCurrentFolder::~ScopedCurrentFolder() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

}  // namespace quillet::test
