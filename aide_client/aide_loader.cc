#include "aide_client/aide_loader.h"

#include <cstdio>
#include <cstring>
#include <span>

#include "aide_client/desktop_folder.h"
#include "platform/message_box.h"
#include "platform/path_separator.h"

namespace quillet::aide_client {
namespace {

constexpr char kQueriedAideFile[] = "InstAide.dll";
constexpr char kWorkingAideFile[] = "InstAide.DLL";
constexpr std::int32_t kAideFolderPathKind = 2;

// PltGetPath is given this buffer's size as its capacity, and its last byte is made a NUL
// after every call, so the text ends inside it whatever the aide wrote.
char aideReportedPath[kFolderBufferSize];

// Writes "<folder><separator><file>" into `into`; false when it does not fit with its NUL.
bool formatAidePath(std::span<char> into, std::string_view folder, const char* file) {
  const int length =
      std::snprintf(into.data(), into.size(), "%.*s%c%s", static_cast<int>(folder.size()),
                    folder.data(), platform::kPathSeparator, file);
  return length >= 0 && static_cast<std::size_t>(length) < into.size();
}

// Loads the aide from path, noting the load in step when given.
InstallAide loadNoted(const char* path, AideLoadStep* step) {
  if (step == nullptr) return InstallAide::load(path);
  step->path = path;
  InstallAide aide = InstallAide::load(path, &step->failure);
  step->file = aide.library().file();
  return aide;
}

// Loads the aide file in folder; an empty aide when the path does not fit or the load fails.
InstallAide loadFromFolder(std::string_view folder, const char* file, AideLoadStep* step) {
  char path[kFolderBufferSize];  // formatAidePath refuses a path that does not fit with its NUL
  if (!formatAidePath(path, folder, file)) {
    if (step != nullptr) {
      step->path = std::string(folder) + platform::kPathSeparator + file;
      step->failure.reason = "the path is longer than 511 characters, the most the library takes";
    }
    return {};
  }
  return loadNoted(path, step);
}

}  // namespace

std::string_view queryAideFolder(std::string_view folder, AideLookup* lookup) {
  AideLoadStep* step = lookup != nullptr ? &lookup->query : nullptr;
  InstallAide aide = folder.empty() ? loadNoted(kQueriedAideFile, step)
                                    : loadFromFolder(folder, kQueriedAideFile, step);
  if (!aide.isLoaded()) {
    platform::showMessageBox("Failed to load InstAide.dll", "Error 1");
    return {};
  }
  std::int32_t capacity = kFolderBufferSize;
  const std::optional<std::int32_t> result =
      aide.getPath(kAideFolderPathKind, aideReportedPath, &capacity);
  aide.unload();
  if (lookup != nullptr) lookup->getPathResult = result;
  if (!result) {
    platform::showMessageBox("Failed on PltGetPath call", "Error 2");
    return {};
  }
  // The aide's text ends at the latest where the buffer ends, whatever the aide wrote.
  aideReportedPath[kFolderBufferSize - 1] = '\0';
  if (*result < 0) return {};
  if (lookup != nullptr) lookup->reportedPath = aideReportedPath;
  if (char* separator = std::strrchr(aideReportedPath, platform::kPathSeparator)) {
    *separator = '\0';
  }
  if (lookup != nullptr) lookup->aideFolder = aideReportedPath;
  return aideReportedPath;
}

InstallAide loadInstallAide(std::string_view desktopFolder, AideLookup* lookup) {
  const auto nextStep = [lookup] {
    return lookup != nullptr ? &lookup->working.emplace_back() : nullptr;
  };
  const std::string_view aideFolder = queryAideFolder(desktopFolder, lookup);
  if (!aideFolder.empty()) {
    InstallAide aide = loadFromFolder(aideFolder, kWorkingAideFile, nextStep());
    if (aide.isLoaded()) return aide;
  }
  if (desktopFolder.empty()) return {};
  return loadFromFolder(desktopFolder, kWorkingAideFile, nextStep());
}

}  // namespace quillet::aide_client
