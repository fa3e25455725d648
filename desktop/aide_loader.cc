#include "desktop/aide_loader.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <span>

#include "desktop/desktop_folder.h"
#include "platform/message_box.h"
#include "platform/path_separator.h"

namespace quillet::desktop {
namespace {

constexpr char kQueriedAideFile[] = "InstAide.dll";
constexpr char kWorkingAideFile[] = "InstAide.DLL";
constexpr std::int32_t kAideFolderPathKind = 2;

char aideReportedPath[kFolderBufferSize];

// Writes "<folder><separator><file>" into `into`; false when it does not fit with its NUL.
bool formatAidePath(std::span<char> into, std::string_view folder, const char* file) {
  const int length =
      std::snprintf(into.data(), into.size(), "%.*s%c%s", static_cast<int>(folder.size()),
                    folder.data(), platform::kPathSeparator, file);
  return length >= 0 && static_cast<std::size_t>(length) < into.size();
}

// Loads the aide file in folder; an empty aide when the path does not fit or the load fails.
InstallAide loadFromFolder(std::string_view folder, const char* file) {
  char path[kFolderBufferSize];
  if (!formatAidePath(path, folder, file)) return {};
  return InstallAide::load(path);
}

}  // namespace

std::string_view queryAideFolder(std::string_view folder) {
  InstallAide aide = folder.empty() ? InstallAide::load(kQueriedAideFile)
                                    : loadFromFolder(folder, kQueriedAideFile);
  if (!aide.isLoaded()) {
    platform::showMessageBox("Failed to load InstAide.dll", "Error 1");
    return {};
  }
  std::int32_t capacity = kFolderBufferSize;
  const std::optional<std::int32_t> result =
      aide.getPath(kAideFolderPathKind, aideReportedPath, &capacity);
  aide.unload();
  if (!result) {
    platform::showMessageBox("Failed on PltGetPath call", "Error 2");
    return {};
  }
  // The aide's text ends at the latest where the buffer ends, whatever the aide wrote.
  aideReportedPath[kFolderBufferSize - 1] = '\0';
  if (*result < 0) return {};
  if (char* separator = std::strrchr(aideReportedPath, platform::kPathSeparator)) {
    *separator = '\0';
  }
  return aideReportedPath;
}

InstallAide loadInstallAide(std::string_view desktopFolder) {
  const std::string_view aideFolder = queryAideFolder(desktopFolder);
  if (!aideFolder.empty()) {
    InstallAide aide = loadFromFolder(aideFolder, kWorkingAideFile);
    if (aide.isLoaded()) return aide;
  }
  if (desktopFolder.empty()) return {};
  return loadFromFolder(desktopFolder, kWorkingAideFile);
}

}  // namespace quillet::desktop
