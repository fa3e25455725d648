#ifndef QUILLET_AIDE_CLIENT_INSTALL_FACTS_H
#define QUILLET_AIDE_CLIENT_INSTALL_FACTS_H

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "aide_client/aide_loader.h"
#include "platform/registry.h"

namespace quillet::aide_client {

// The "Path" value under one registry key, as found.
struct RegistryPath {
  const char* key;
  std::optional<std::string> value;  // nothing when not set
  std::string problem;               // why the library does not take it; empty when it does
};

// Where the library looks for the install aide and what it finds, retraced step by step with
// the code of each step. Made anew by gatherInstallFacts: the install group words its failures
// with them, the tool's `where` and --verbose print them.
struct InstallFacts {
  platform::RegistryStore registry;
  RegistryPath ownCore;
  RegistryPath desktopCore;
  std::string libraryFile;    // the QUILLET.DLL found on the search path; empty when none
  std::string desktopFolder;  // the folder chosen; empty when none
  AideLookup lookup;
  std::string aideFile;  // the aide loaded for the work; empty when none was
  bool ownAide = false;  // whether that is quillet's own aide
  std::int32_t userCount = 0;
  std::vector<std::string> users;  // the first 50 names at most
  std::string usersFile;           // our own aide's users file
  std::string usersFileProblem;    // why it gives no users; empty when it gives some
};

InstallFacts gatherInstallFacts();

// Writes the facts, one a line, to out: the names, paths and reasons that files, the registry
// and the system gave escaped (escaped_text.h).
void printInstallFacts(std::FILE* out, const InstallFacts& facts);

// Why no install aide with users is at hand, and what to do, when the facts show so, its names
// and reasons escaped as in UTF-8 (escaped_text.h); empty when an aide with users was loaded.
std::string missingAideReason(const InstallFacts& facts);

}  // namespace quillet::aide_client

#endif
