/*
 * Creates a uniquely named folder under the system's temporary directory and removes it with its
 * content in the destructor. Names are resolved against root_, and the two free functions move
 * whole files as raw bytes.
 */
#include "tests/support/scratch_dir.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <random>
#include <sstream>

namespace quillet::test {
namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
  static std::atomic<unsigned> counter{0};
  std::random_device random;
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  std::ostringstream name;
  // The counter tells apart folders made by one process even if the other two parts repeat.
  // std::hex stays in force, so a counter of 10 shows as a.
  name << "quillet-test-" << std::hex << random() << '-' << stamp << '-' << counter++;
  root_ = fs::temp_directory_path() / name.str();
  fs::create_directories(root_);
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // Make read-only files writable again so that removal succeeds everywhere.
  for (auto it = fs::recursive_directory_iterator(root_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(root_, ignored);
}

std::string ScratchDir::path(std::string_view name) const {
  return (root_ / fs::path(std::string(name))).string();
}

std::string ScratchDir::write(std::string_view name, std::string_view bytes) const {
  std::string p = path(name);
  writeFile(p, bytes);
  return p;
}

bool ScratchDir::exists(std::string_view name) const {
  std::error_code ignored;
  return fs::exists(root_ / fs::path(std::string(name)), ignored);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  // An empty or unopened file inserts nothing, so the text stays empty.
  content << in.rdbuf();
  return content.str();
}

void writeFile(const std::string& path, std::string_view bytes) {
  // Binary mode keeps line ends as given.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace quillet::test
