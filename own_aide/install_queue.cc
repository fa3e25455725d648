#include "own_aide/install_queue.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "own_aide/inst_aide.h"
#include "own_aide/own_folder.h"
#include "own_aide/users_file.h"
#include "platform/file.h"
#include "platform/folder_entry.h"
#include "platform/open_folder.h"
#include "platform/path_separator.h"
#include "platform/temporary_file.h"

namespace instaide {
namespace platform = quillet::platform;
namespace {

bool endsFolder(char c) {
  // Windows paths also take '/' and a drive's ':'.
  return c == '/' || c == platform::kPathSeparator ||
         (platform::kPathSeparator == '\\' && c == ':');
}

// The last part of a path: what follows its last separator.
std::string_view lastPart(std::string_view path) {
  std::size_t start = path.size();
  while (start > 0 && !endsFolder(path[start - 1])) --start;
  return path.substr(start);
}

// A name that stands for one entry in a folder, never for a way out of it.
bool isPlainName(std::string_view name) {
  return !name.empty() && lastPart(name) == name && name != "." && name != "..";
}

std::string joined(const std::string& folder, std::string_view name) {
  return folder + platform::kPathSeparator + std::string(name);
}

// Checks the user and gives the aide's folder, held open, or the failure code in status.
platform::OpenFolder aideFolderFor(const std::string& user, std::int32_t& status) {
  status = PLT_OK;
  if (!isPlainName(user)) {
    status = PLT_BAD_NAME;
    return {};
  }
  const std::string folder = ownFolder();
  const std::vector<std::string> users = readUsersFile(joined(folder, "users.txt"));
  if (folder.empty() || std::find(users.begin(), users.end(), user) == users.end()) {
    status = PLT_UNKNOWN_USER;
    return {};
  }
  platform::OpenFolder aide = platform::OpenFolder::open(folder);
  if (!aide.isOpen()) status = PLT_QUEUE_FAILED;
  return aide;
}

// Copies the rest of from into to; 0, or the code of the side that failed.
std::int32_t copyInto(platform::File& from, platform::File& to) {
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    const std::int64_t got = from.read(buffer.data(), buffer.size());
    if (got < 0) return PLT_UNREADABLE_FILE;
    if (got == 0) return PLT_OK;
    if (!to.write(buffer.data(), static_cast<std::size_t>(got))) return PLT_QUEUE_FAILED;
  }
}

}  // namespace

// The user's folder and its queue are opened from the aide's folder held open, each refused when
// it is a link (even one to a folder): what a link leads to lies outside the aide's folder, and a
// folder swapped for one after it was opened changes nothing.
std::int32_t queueFile(const std::string& user, const std::string& path) {
  std::int32_t status = PLT_OK;
  const platform::OpenFolder aide = aideFolderFor(user, status);
  if (status != PLT_OK) return status;
  const std::string_view name = lastPart(path);
  platform::File source = platform::File::openRegular(path.c_str(), false);
  if (!isPlainName(name) || !source.isOpen()) return PLT_UNREADABLE_FILE;
  const platform::OpenFolder userFolder = aide.child(user, true);
  if (!userFolder.isOpen()) return PLT_QUEUE_FAILED;
  const platform::OpenFolder queue = userFolder.child("Install", true);
  if (!queue.isOpen()) return PLT_QUEUE_FAILED;

  // The file may be the queued one already (given by its place in the queue, or by another
  // name of it): then it is queued, and copying it onto itself would only destroy it.
  {
    const platform::File queued = queue.openRegular(name);
    const std::optional<platform::FileIdentity> identity = source.identity();
    if (queued.isOpen() && identity && queued.identity() == identity) return PLT_OK;
  }

  // A copy takes the queued file's place only when complete; a link of that name is replaced
  // itself, never written through. The copy has no name while it is written.
  platform::NamedFile copy = queue.createUnnamed();
  if (!copy.file.isOpen()) return PLT_QUEUE_FAILED;
  status = copyInto(source, copy.file);
  source.close();
  if (status != PLT_OK) {
    copy.file.close();
    if (!copy.name.empty()) queue.remove(copy.name);
    return status;
  }
  return queue.place(copy, name) ? PLT_OK : PLT_QUEUE_FAILED;
}

std::int32_t withdrawFile(const std::string& user, const std::string& file) {
  std::int32_t status = PLT_OK;
  const platform::OpenFolder aide = aideFolderFor(user, status);
  if (status != PLT_OK) return status;
  const std::string_view name = lastPart(file);
  if (!isPlainName(name)) return PLT_BAD_NAME;
  // Each folder on the way is looked at, then opened without following a link: one swapped in
  // between is refused by the open.
  auto inside = [](const platform::OpenFolder& folder, std::string_view entry,
                   std::int32_t& failure) {
    const platform::EntryKind kind = folder.kindOf(entry);
    failure = kind == platform::EntryKind::missing ? PLT_NOT_QUEUED : PLT_QUEUE_FAILED;
    return kind == platform::EntryKind::folder ? folder.child(entry, false)
                                               : platform::OpenFolder();
  };
  const platform::OpenFolder userFolder = inside(aide, user, status);
  if (!userFolder.isOpen()) return status;
  const platform::OpenFolder queue = inside(userFolder, "Install", status);
  if (!queue.isOpen()) return status;
  // A link in the queue is removed itself; what it names is left alone.
  const platform::EntryKind kind = queue.kindOf(name);
  if (kind != platform::EntryKind::file && kind != platform::EntryKind::link) return PLT_NOT_QUEUED;
  return queue.remove(name) ? PLT_OK : PLT_QUEUE_FAILED;
}

}  // namespace instaide
