#ifndef QUILLET_AIDE_CLIENT_AIDE_LOADER_H
#define QUILLET_AIDE_CLIENT_AIDE_LOADER_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "aide_client/install_aide.h"
#include "platform/library.h"

namespace quillet::aide_client {

// One load of the aide that a lookup made.
struct AideLoadStep {
  std::string path;                    // the path the load was asked for
  std::string file;                    // the file loaded, as the system names it; empty if none
  platform::Library::Failure failure;  // why the load failed
};

// The steps of one lookup of the aide, for telling people where it looked. The library's own
// operations keep none.
struct AideLookup {
  AideLoadStep query;                         // the load that asks the aide for its folder
  std::optional<std::int32_t> getPathResult;  // PltGetPath's result; nothing when not called
  std::string reportedPath;                   // what PltGetPath reported, when not negative
  std::string aideFolder;                     // the folder cut from it
  std::vector<AideLoadStep> working;          // the loads for the work, in order
};

// Asks the install aide for its own folder: loads "<folder>\InstAide.dll" (a bare
// "InstAide.dll" from the system's library search when folder is empty), calls PltGetPath for
// path kind 2 into the process-wide aideReportedPath, unloads the aide and cuts the path at
// its last separator (a path without one stays whole). Shows the box "Failed to load
// InstAide.dll" ("Error 1") when the load fails and "Failed on PltGetPath call" ("Error 2")
// when the aide lacks PltGetPath. The aide's text is read only up to a NUL that this function
// puts at the end of the buffer. Empty when no folder comes of it. Records its steps in lookup
// when given.
std::string_view queryAideFolder(std::string_view folder, AideLookup* lookup = nullptr);

// Loads the aide for one operation: "<aide folder>\InstAide.DLL" when queryAideFolder gives a
// folder and that load succeeds, else "<desktopFolder>\InstAide.DLL" when a desktop folder was
// found. A path that does not fit its buffer fails its load. Empty when no aide was loaded.
// Records its steps in lookup when given.
InstallAide loadInstallAide(std::string_view desktopFolder, AideLookup* lookup = nullptr);

}  // namespace quillet::aide_client

#endif
