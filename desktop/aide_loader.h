#ifndef QUILLET_DESKTOP_AIDE_LOADER_H
#define QUILLET_DESKTOP_AIDE_LOADER_H

#include <string_view>

#include "desktop/install_aide.h"

namespace quillet::desktop {

// Asks the install aide for its own folder: loads "<folder>\InstAide.dll" (a bare
// "InstAide.dll" from the system's library search when folder is empty), calls PltGetPath for
// path kind 2 into the process-wide aideReportedPath, unloads the aide and cuts the path at
// its last separator (a path without one stays whole). Shows the box "Failed to load
// InstAide.dll" ("Error 1") when the load fails and "Failed on PltGetPath call" ("Error 2")
// when the aide lacks PltGetPath. The aide's text is read only up to a NUL that this function
// puts at the end of the buffer. Empty when no folder comes of it.
std::string_view queryAideFolder(std::string_view folder);

// Loads the aide for one operation: "<aide folder>\InstAide.DLL" when queryAideFolder gives a
// folder and that load succeeds, else "<desktopFolder>\InstAide.DLL" when a desktop folder was
// found. A path that does not fit its buffer fails its load. Empty when no aide was loaded.
InstallAide loadInstallAide(std::string_view desktopFolder);

}  // namespace quillet::desktop

#endif
