#include "platform/temporary_file.h"

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <random>
#include <utility>

#include "platform/path_separator.h"

namespace quillet::platform {
namespace {

NewFileCreator creatorSet = nullptr;

bool endsFolder(char c) {
  // Windows paths also take '/' and a drive's ':'; on POSIX only '/' separates.
  return c == kPathSeparator || c == '/' || (kPathSeparator == '\\' && c == ':');
}

// 48 bits from the system's source of randomness for each name: another user who wants to take
// every name a conversion might try before it does would need 2^48 files.
std::uint64_t randomBits() {
  // Conversions on several threads at once draw from the one source in turn. (A source of each
  // thread's own would keep a library holding it from ever being unloaded.)
  static std::mutex drawing;
  static std::random_device source;
  const std::lock_guard<std::mutex> held(drawing);
  std::uint64_t bits = 0;
  for (int i = 0; i < 2; ++i) bits = bits << 32 | source();
  return bits & 0xFFFFFFFFFFFFull;
}

}  // namespace

std::string temporaryName() {
  char name[24];  // "~q", twelve hex digits (the number is 48 bits) and ".tmp": 18 and the NUL
  std::snprintf(name, sizeof name, "~q%012llx.tmp", static_cast<unsigned long long>(randomBits()));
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
  NamedFile named = createUnderTemporaryName([&](const std::string& name) {
    const std::string candidate = folder + name;
    return creatorSet != nullptr ? creatorSet(candidate.c_str())
                                 : File::createNew(candidate.c_str());
  });
  TemporaryFile made;
  if (named.file.isOpen()) made.path = folder + named.name;
  made.file = std::move(named.file);
  return made;
}

PrivateCopy createNamedCopyBeside(std::string_view path) {
  TemporaryFile made = createTemporaryBeside(path);
  PrivateCopy copy;
  if (!made.file.isOpen()) return copy;
  copy.file = std::move(made.file);
  copy.readPath = made.path;
  copy.namedPath = made.path;
  return copy;
}

}  // namespace quillet::platform
