#include "platform/temporary_file.h"

#include <chrono>
#include <cstdio>

#include "platform/path_separator.h"

namespace quillet::platform {
namespace {

NewFileCreator creatorSet = nullptr;

bool endsFolder(char c) {
  // Windows paths also take '/' and a drive's ':'; on POSIX only '/' separates.
  return c == kPathSeparator || c == '/' || (kPathSeparator == '\\' && c == ':');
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

std::string temporaryName() {
  char name[16];  // "~q", four hex digits (the number is 16 bits) and ".tmp": 10 and the NUL
  std::snprintf(name, sizeof name, "~q%04x.tmp", nextNumber());
  return name;
}

std::string_view folderOf(std::string_view path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    if (endsFolder(path[i - 1])) return path.substr(0, i);
  }
  return {};
}

NewFileCreator setNewFileCreator(NewFileCreator creator) {
  const NewFileCreator previous = creatorSet;
  creatorSet = creator;
  return previous;
}

NewFileCreator newFileCreator() { return creatorSet; }

TemporaryFile createTemporaryBeside(std::string_view path) {
  const std::string folder(folderOf(path));
  TemporaryFile made;
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    made.path = folder + temporaryName();
    made.file =
        creatorSet != nullptr ? creatorSet(made.path.c_str()) : File::createNew(made.path.c_str());
    if (made.file.isOpen()) return made;
  }
  made.path.clear();
  return made;
}

}  // namespace quillet::platform
