#ifndef QUILLET_TESTS_SUPPORT_TEST_ENVIRONMENT_H
#define QUILLET_TESTS_SUPPORT_TEST_ENVIRONMENT_H

#include <filesystem>
#include <optional>
#include <string>

namespace quillet::test {

// Reads and sets a variable of this process's environment as the system's own searches see it
// (SearchPath and LoadLibrary on Windows). A value of std::nullopt removes the variable.
std::optional<std::string> environmentVariable(const char* name);
void setEnvironmentVariable(const char* name, const std::optional<std::string>& value);

// Sets an environment variable for the life of the holder, then puts back what was there.
class ScopedEnvironmentVariable {
 public:
  ScopedEnvironmentVariable(const char* name, const std::optional<std::string>& value);
  ~ScopedEnvironmentVariable();
  ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
  ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

// Puts folder in front of PATH for the life of the holder.
class FirstOnPath {
 public:
  explicit FirstOnPath(const std::string& folder);

 private:
  ScopedEnvironmentVariable path_;
};

// Makes folder the current folder for the life of the holder.
class ScopedCurrentFolder {
 public:
  explicit ScopedCurrentFolder(const std::filesystem::path& folder);
  ~ScopedCurrentFolder();
  ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
  ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

 private:
  std::filesystem::path previous_;
};

}  // namespace quillet::test

#endif
