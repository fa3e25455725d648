#include "aide_client/install_group.h"

#include <optional>

#include "aide_client/aide_loader.h"
#include "aide_client/desktop_folder.h"
#include "aide_client/install_facts.h"
#include "aide_client/install_failure.h"
#include "aide_client/queue_operation.h"
#include "api/qlt.h"
#include "platform/library_file.h"
#include "platform/path_check.h"
#include "text/escaped_text.h"
#include "text/file_names.h"
#include "text/utf8.h"

namespace quillet::aide_client {
namespace {

std::string shown(std::string_view text) { return text::escaped(text, platform::utf8Set()); }

InstallOutcome refused(std::string message) { return {QLT_REFUSED, 0, std::move(message)}; }

// A text of the caller's that has no 8-bit form for the aide.
InstallOutcome outside(const char* what, std::string_view text, const char* advice) {
  return refused(std::string(what) + " " + shown(text) +
                 " has characters outside the Windows code page (" +
                 std::to_string(platform::ansiCodePage()) +
                 "), the only ones the install aide takes; " + advice);
}

// The outcome of a queue operation, a failure worded from where the aide was looked for.
InstallOutcome outcomeOf(const QueueResult& done) {
  if (done.result == 0) return {};
  return {QLT_FAILED, done.code, installFailure(done.code, gatherInstallFacts())};
}

// Why the library cannot queue the file it reaches by path, or nothing: a refusal names the
// file as the caller did.
std::optional<std::string> fileProblem(std::string_view file, const std::string& path) {
  switch (platform::pathKind(path.c_str())) {
    case platform::PathKind::missing:
      return shown(file) + ": there is no such file; check the name";
    case platform::PathKind::folder:
      return shown(file) + ": it is a folder; give the file to queue";
    default:
      break;
  }
  if (const std::optional<std::string> failure = platform::readFailure(path.c_str())) {
    return shown(file) + ": it cannot be read (" + *failure + "); check that it may be read";
  }
  return std::nullopt;
}

// A user's name as the aide gave it, in UTF-8: one in UTF-8 already (our own aide's users file
// may be written in it) stays as it is; any other is in the library's 8-bit form.
std::string nameInUtf8(const std::string& name) {
  return text::isValidUtf8(name) ? name : platform::utf8OfLibraryText(name);
}

}  // namespace

InstallOutcome queueFile(std::string_view user, std::string_view file) {
  const std::optional<std::string> aideUser = platform::exactLibraryText(user);
  if (!aideUser) return outside("the user name", user, "give a name that `quillet users` lists");
  const text::LibraryName name =
      text::libraryName(std::string(file), platform::FileUse::kRead, platform::utf8Set());
  if (name.refused()) return refused(name.refusal);
  if (std::optional<std::string> problem = fileProblem(file, name.path)) {
    return refused(std::move(*problem));
  }
  return outcomeOf(runQueueOperation(
      [&](const InstallAide& aide) {
        return aide.installFile(aideUser->c_str(), name.path.c_str());
      },
      QLT_INSTALL_FAILED));
}

InstallOutcome withdrawFile(std::string_view user, std::string_view name) {
  const std::optional<std::string> aideUser = platform::exactLibraryText(user);
  if (!aideUser) return outside("the user name", user, "give a name that `quillet users` lists");
  const std::optional<std::string> aideName = platform::exactLibraryText(name);
  if (!aideName) {
    return outside("the file name", name, "give the name the file was queued under");
  }
  return outcomeOf(runQueueOperation(
      [&](const InstallAide& aide) {
        return aide.removeInstallFile(aideUser->c_str(), aideName->c_str());
      },
      QLT_REMOVE_FAILED));
}

InstallOutcome listUsers(const std::function<void(const std::string&)>& hear) {
  InstallAide aide = loadInstallAide(findDesktopFolder());
  bool heard = false;
  if (aide.isLoaded()) {
    const std::int32_t count = aide.userCount();
    char name[kFolderBufferSize];  // the aide is given sizeof name; its last byte is made a NUL
    for (std::int32_t index = 0; index < count; ++index) {
      std::int32_t capacity = kFolderBufferSize;
      if (aide.user(index, name, &capacity) <= 0) break;
      name[kFolderBufferSize - 1] = '\0';
      hear(nameInUtf8(name));
      heard = true;
    }
    aide.unload();
  }
  if (heard) return {};
  std::string reason = missingAideReason(gatherInstallFacts());
  if (reason.empty()) reason = "the install aide gave no names; run the command again";
  return {QLT_FAILED, 0, std::move(reason)};
}

}  // namespace quillet::aide_client
