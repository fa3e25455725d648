#ifndef QUILLET_TESTS_SUPPORT_SCRATCH_DIR_H
#define QUILLET_TESTS_SUPPORT_SCRATCH_DIR_H

#include <filesystem>
#include <string>
#include <string_view>

namespace quillet::test {

// A fresh folder for one test, removed with everything in it when the test ends.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& root() const { return root_; }

  // The native path text of name inside the folder.
  std::string path(std::string_view name) const;

  // Writes bytes to name (creating or replacing it) and gives its path.
  std::string write(std::string_view name, std::string_view bytes) const;

  bool exists(std::string_view name) const;

 private:
  std::filesystem::path root_;
};

// The whole content of a file; empty when it cannot be read.
std::string readFile(const std::string& path);

// Writes bytes to a file, replacing it.
void writeFile(const std::string& path, std::string_view bytes);

}  // namespace quillet::test

#endif
