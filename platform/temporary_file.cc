#include "platform/temporary_file.h"

#include <chrono>
#include <cstdio>

#include "platform/path_separator.h"

namespace quillet::platform {
namespace {

File createNewFile(const char* path) { return File::createNew(path); }

NewFileCreator newFileCreator = createNewFile;

// Enough tries that names taken by other programs do not matter; few enough that a folder
// where nothing can be created fails at once.
constexpr int kAttempts = 32;

bool endsFolder(char c) {
  // Windows paths also take '/' and a drive's ':'; on POSIX only '/' separates.
  return c == kPathSeparator || c == '/' || (kPathSeparator == '\\' && c == ':');
}

std::size_t folderLength(std::string_view path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    if (endsFolder(path[i - 1])) return i;
  }
  return 0;
}

// Starts each process at another place among the names, steps on by an odd number so that
// every one of the 65536 names comes up before any repeats.
unsigned nextNumber() {
  static unsigned next =
      static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count() ^
                            std::chrono::system_clock::now().time_since_epoch().count());
  next += 40503u;
  return next & 0xFFFFu;
}

}  // namespace

TemporaryFile createTemporaryBeside(std::string_view path) {
  const std::string folder(path.substr(0, folderLength(path)));
  TemporaryFile made;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    char name[16];
    std::snprintf(name, sizeof name, "~q%04x.tmp", nextNumber());
    made.path = folder + name;
    made.file = newFileCreator(made.path.c_str());
    if (made.file.isOpen()) return made;
  }
  made.path.clear();
  return made;
}

NewFileCreator setNewFileCreator(NewFileCreator creator) {
  const NewFileCreator previous = newFileCreator;
  newFileCreator = creator != nullptr ? creator : createNewFile;
  return previous;
}

}  // namespace quillet::platform
