/*
 * Retraces the search for the install aide and puts what it finds into words. gatherInstallFacts
 * first reads the registry values and the search path itself, then runs the library's own lookup
 * with a record of its steps, and asks a loaded aide for its version and users. printInstallFacts
 * and missingAideReason work from the gathered facts alone and do not ask the aide again, so both
 * describe the moment of gathering. The aide's file name being empty is what tells them that no
 * aide was loaded.
 */
#include "aide_client/install_facts.h"

#include <cstring>

#include "aide_client/desktop_folder.h"
#include "own_aide/inst_aide.h"
#include "own_aide/users_file.h"
#include "platform/message_box.h"
#include "platform/path_separator.h"
#include "platform/search_path.h"
#include "text/escaped_text.h"

namespace quillet::aide_client {
namespace {
using text::escaped;

// Room for any value a user would set, so that one too long for the library is still shown.
constexpr std::size_t kValueRoom = 64 * 1024;

// The most names asked of the aide: each call may read its whole users file again.
constexpr std::int32_t kNamesShown = 50;

// Applies the same conditions as the cached read behind findDesktopFolder, but gives a reason for
// each refusal. A refused value is still kept in path.value, so that it can be shown beside its
// problem; without a NUL, that is all of the *size bytes read.
RegistryPath readRegistryPath(const char* key) {
  RegistryPath path{key, std::nullopt, {}};
  std::vector<char> buffer(kValueRoom);
  const std::optional<std::size_t> size = platform::readUserValue(key, kPathValue, buffer);
  if (!size) {
    path.problem = "not set";
    return path;
  }
  const void* end = std::memchr(buffer.data(), '\0', *size);
  const std::size_t length =
      end == nullptr ? *size
                     : static_cast<std::size_t>(static_cast<const char*>(end) - buffer.data());
  path.value.emplace(buffer.data(), length);
  if (end == nullptr) {
    path.problem = "it does not end with a NUL, so it does not count";
  } else if (length == 0) {
    // The NUL counts towards the buffer: 511 characters need 512 bytes and are taken, 512 need 513
    // and are refused.
    path.problem = "it is empty, so it does not count";
  } else if (length + 1 > kFolderBufferSize) {
    path.problem = "it is longer than 511 characters, so it does not count";
  }
  return path;
}

// Leaves out the separator itself; a bare file name gives an empty folder.
std::string folderOf(const std::string& file) {
  const std::size_t separator = file.rfind(platform::kPathSeparator);
  return separator == std::string::npos ? std::string() : file.substr(0, separator);
}

void ignoreBox(const char*, const char*) {}

// What the aide loaded for the work says about itself and its users.
void askAide(const InstallAide& aide, InstallFacts& facts) {
  facts.aideFile = aide.library().file();
  using VersionFunction = std::int32_t(PLT_CALL*)();
  // An aide without this export, or with another version number, does not count as quillet's own,
  // and its users file is then left unset.
  const auto version = aide.library().function<VersionFunction>("QuilletAideVersion");
  facts.ownAide = version != nullptr && version() == QUILLET_AIDE_VERSION;
  facts.userCount = aide.userCount();
  // A negative count, such as the -1 for a missing export, makes no round at all. The first name
  // the aide fails to give ends the list, so facts.users may hold fewer names than userCount says.
  for (std::int32_t index = 0; index < facts.userCount && index < kNamesShown; ++index) {
    char name[kFolderBufferSize];
    // Set again for each name, because the aide gets a pointer to it and may have changed it in
    // the call before.
    std::int32_t capacity = kFolderBufferSize;
    if (aide.user(index, name, &capacity) <= 0) break;
    // Ends the text inside the buffer whatever the aide wrote, since emplace_back reads up to a
    // NUL.
    name[sizeof name - 1] = '\0';
    facts.users.emplace_back(name);
  }
  if (facts.ownAide) {
    facts.usersFile = folderOf(facts.aideFile) + platform::kPathSeparator + "users.txt";
    // An empty list with no problem noted means that the file was read but holds no names, so that
    // reason is supplied here.
    if (instaide::readUsersFile(facts.usersFile, &facts.usersFileProblem).empty() &&
        facts.usersFileProblem.empty()) {
      facts.usersFileProblem = "it lists no names";
    }
  }
}

// A name or reason for a message of the install group, which is UTF-8.
std::string inUtf8(std::string_view text) { return escaped(text, platform::utf8Set()); }

std::string describeStep(const AideLoadStep& step) {
  if (!step.file.empty()) return escaped(step.path) + ": loaded " + escaped(step.file);
  return escaped(step.path) + ": not loaded: " + escaped(step.failure.reason);
}

void printRegistryPath(std::FILE* out, const RegistryPath& path) {
  std::string text = path.value ? escaped(*path.value) : std::string();
  // A refused value reads "value (problem)", an unset one just "not set".
  if (!path.problem.empty()) text += path.value ? " (" + path.problem + ")" : path.problem;
  std::fprintf(out, "Path under %s: %s\n", path.key, text.c_str());
}

// The failed load that says most: one that found a file but could not load it.
const AideLoadStep* refusedLoad(const InstallFacts& facts) {
  // The query comes before the loads for the work. It must also have a reason, so a query with no
  // failure noted is not taken for a refused one.
  if (facts.lookup.query.file.empty() && !facts.lookup.query.failure.fileMissing &&
      !facts.lookup.query.failure.reason.empty()) {
    return &facts.lookup.query;
  }
  for (const AideLoadStep& step : facts.lookup.working) {
    if (step.file.empty() && !step.failure.fileMissing) return &step;
  }
  return nullptr;
}

// The desktop folder chosen and where it came from.
std::string desktopFolderSource(const InstallFacts& facts) {
  if (facts.desktopFolder.empty()) return "none";
  std::string source = "the folder of " + std::string(kLibraryFile);
  // Goes through the keys in the order findDesktopFolder prefers them, so when both hold the same
  // folder the library's own key is named. A value with a problem was never a candidate, and the
  // search path remains when neither key matches.
  for (const RegistryPath* path : {&facts.ownCore, &facts.desktopCore}) {
    if (path->problem.empty() && path->value == facts.desktopFolder) {
      source = "Path under " + std::string(path->key);
      break;
    }
  }
  return escaped(facts.desktopFolder) + " (from " + source + ")";
}

}  // namespace

InstallFacts gatherInstallFacts() {
  InstallFacts facts;
  facts.registry = platform::userRegistryStore();
  facts.ownCore = readRegistryPath(kOwnCoreKey);
  facts.desktopCore = readRegistryPath(kDesktopCoreKey);
  char found[kFolderBufferSize];
  if (platform::searchExecutablePath(kLibraryFile, found)) facts.libraryFile = found;
  // findDesktopFolder answers from its caches once they are filled; without emptying them, the
  // chosen folder could disagree with the registry values read just above.
  forgetDesktopFolders();
  facts.desktopFolder = findDesktopFolder();
  // The library has shown its boxes already where they belong.
  const platform::MessageBoxSink previous = platform::setMessageBoxSink(ignoreBox);
  InstallAide aide = loadInstallAide(facts.desktopFolder, &facts.lookup);
  // Put back right after the lookup, so that only the boxes of this retracing are swallowed.
  platform::setMessageBoxSink(previous);
  // Without a loaded aide userCount stays 0, so a reader must look at aideFile before taking 0 to
  // mean an aide without users.
  if (aide.isLoaded()) askAide(aide, facts);
  return facts;
}

void printInstallFacts(std::FILE* out, const InstallFacts& facts) {
  std::string registry = escaped(facts.registry.place);
  if (!facts.registry.namedBy.empty()) registry += " (from " + facts.registry.namedBy + ")";
  if (!facts.registry.problem.empty()) {
    const std::string problem = escaped(facts.registry.problem);
    registry += registry.empty() ? problem : ": " + problem;
  }
  std::fprintf(out, "registry: %s\n", registry.c_str());
  printRegistryPath(out, facts.ownCore);
  printRegistryPath(out, facts.desktopCore);
  const std::string libraryFolder = folderOf(facts.libraryFile);
  // The joined text is a temporary that lives until the end of the whole call, so its c_str() is
  // still valid while fprintf reads it.
  std::fprintf(out, "%s on the search path: %s\n", kLibraryFile,
               facts.libraryFile.empty()
                   ? "not found"
                   : (escaped(facts.libraryFile) + ", folder " + escaped(libraryFolder)).c_str());
  std::fprintf(out, "desktop folder: %s\n", desktopFolderSource(facts).c_str());

  const AideLookup& lookup = facts.lookup;
  std::fprintf(out, "aide asked for its folder: %s\n", describeStep(lookup.query).c_str());
  // Asked only when the query loaded: after a failed load getPathResult is empty too, and would
  // wrongly read as a missing PltGetPath.
  if (!lookup.query.file.empty()) {
    std::string folder;
    if (!lookup.getPathResult) {
      folder = "unknown: the aide has no PltGetPath";
    } else if (*lookup.getPathResult < 0) {
      folder = "unknown: PltGetPath failed with " + std::to_string(*lookup.getPathResult);
    } else {
      folder =
          escaped(lookup.aideFolder) + " (PltGetPath reports " + escaped(lookup.reportedPath) + ")";
    }
    std::fprintf(out, "aide's own folder: %s\n", folder.c_str());
  }
  for (const AideLoadStep& step : lookup.working) {
    std::fprintf(out, "aide for the work: %s\n", describeStep(step).c_str());
  }
  if (facts.aideFile.empty()) {
    std::fprintf(out, "aide in use: none\n");
    return;
  }
  std::fprintf(out, "aide in use: %s (%s)\n", escaped(facts.aideFile).c_str(),
               facts.ownAide ? "quillet's own aide" : "not quillet's own aide");
  if (facts.ownAide) {
    std::string usersFile = escaped(facts.usersFile);
    if (!facts.usersFileProblem.empty()) usersFile += ": " + escaped(facts.usersFileProblem);
    std::fprintf(out, "users file: %s\n", usersFile.c_str());
  }
  std::string users = std::to_string(facts.userCount);
  for (std::size_t i = 0; i < facts.users.size(); ++i) {
    users += (i == 0 ? ": " : ", ") + escaped(facts.users[i]);
  }
  // With 60 users and 50 names read, the line ends in "and 10 more". When no name was read the
  // count stands alone.
  if (facts.userCount > static_cast<std::int32_t>(facts.users.size()) && !facts.users.empty()) {
    users += " and " +
             std::to_string(facts.userCount - static_cast<std::int32_t>(facts.users.size())) +
             " more";
  }
  std::fprintf(out, "users: %s\n", users.c_str());
}

// The order of the cases matters: a loaded aide is judged by its users alone, and the failed loads
// and folders count only when none was loaded. The first case that fits gives the message.
std::string missingAideReason(const InstallFacts& facts) {
  const std::string own = std::string(kOwnCoreKey);
  if (!facts.aideFile.empty()) {
    const std::string aide = "the install aide " + inUtf8(facts.aideFile);
    if (facts.userCount == 0 && facts.ownAide) {
      return aide + " knows no handheld users: its users file " + inUtf8(facts.usersFile) + ": " +
             inUtf8(facts.usersFileProblem) + "; write the users' names into it, one a line";
    }
    if (facts.userCount == 0) {
      return aide + " knows no handheld users; set up a handheld user in the desktop software";
    }
    // Covers both a missing PltGetUserCount, for which userCount gives -1, and a negative result
    // from the aide itself.
    if (facts.userCount < 0) {
      return aide + " does not count its users (it gives " + std::to_string(facts.userCount) +
             "); install a working copy of it";
    }
    // The count is positive here, yet the very first name was refused.
    if (facts.users.empty())
      return aide + " does not give its users' names; install a working copy of it";
    return {};
  }
  if (const AideLoadStep* refused = refusedLoad(facts)) {
    return "the install aide " + inUtf8(refused->path) +
           " could not be loaded: " + inUtf8(refused->failure.reason) +
           "; replace it with a working copy of InstAide.dll";
  }
  if (!facts.lookup.query.file.empty()) {
    return "the install aide " + inUtf8(facts.lookup.query.file) +
           " does not tell its folder (PltGetPath " +
           (facts.lookup.getPathResult ? "failed" : "is missing") +
           ") and no desktop folder is set; set Path under " + own + " to the aide's folder";
  }
  if (facts.desktopFolder.empty()) {
    return "no desktop folder is set: there is no Path value under " + own + " or " +
           kDesktopCoreKey + ", no " + kLibraryFile +
           " on the search path, and no InstAide.dll found by the library search; set Path "
           "under " +
           own + " (registry: " + inUtf8(facts.registry.place) + ") to the folder of InstAide.dll";
  }
  return "the desktop folder " + inUtf8(facts.desktopFolder) +
         " holds no InstAide.dll; put the install aide there, or set Path under " + own +
         " to the folder that holds it";
}

}  // namespace quillet::aide_client
