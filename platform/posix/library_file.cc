#include "platform/library_file.h"

namespace quillet::platform {

// POSIX file names and the library's texts are the bytes given.
LibraryFile libraryFile(std::string_view utf8Path, FileUse) {
  return {FileNameFit::kFits, std::string(utf8Path)};
}

std::optional<std::string> exactLibraryText(std::string_view utf8) { return std::string(utf8); }

std::string utf8OfLibraryText(std::string_view text) { return std::string(text); }

unsigned ansiCodePage() { return 0; }

}  // namespace quillet::platform
