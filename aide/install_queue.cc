#include "aide/install_queue.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "aide/inst_aide.h"
#include "aide/own_folder.h"
#include "aide/users_file.h"
#include "platform/file.h"
#include "platform/folder_entry.h"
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

// Checks the user and gives the user's folder inside the aide's, or the failure code in status.
std::string userFolderOf(const std::string& user, std::int32_t& status) {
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
  return joined(folder, user);
}

// Makes sure a folder stands at path, creating it when nothing does. A link there is refused,
// even one to a folder: what it leads to lies outside the aide's folder.
bool haveFolder(const std::string& path) {
  switch (platform::entryKind(path.c_str())) {
    case platform::EntryKind::folder:
      return true;
    case platform::EntryKind::missing:
      return platform::createFolder(path.c_str()) ||
             platform::entryKind(path.c_str()) == platform::EntryKind::folder;
    default:
      return false;
  }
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

std::int32_t queueFile(const std::string& user, const std::string& path) {
  std::int32_t status = PLT_OK;
  const std::string userFolder = userFolderOf(user, status);
  if (status != PLT_OK) return status;
  const std::string_view name = lastPart(path);
  platform::File source = platform::File::openRegular(path.c_str(), false);
  if (!isPlainName(name) || !source.isOpen()) return PLT_UNREADABLE_FILE;
  const std::string queue = joined(userFolder, "Install");
  if (!haveFolder(userFolder) || !haveFolder(queue)) return PLT_QUEUE_FAILED;
  const std::string target = joined(queue, name);

  // The file may be the queued one already (given by its place in the queue, or by another
  // name of it): then it is queued, and copying it onto itself would only destroy it.
  {
    const platform::File queued = platform::File::openRegular(target.c_str(), true);
    const std::optional<platform::FileIdentity> identity = source.identity();
    if (queued.isOpen() && identity && queued.identity() == identity) return PLT_OK;
  }

  // A copy takes the queued file's place only when complete; a link of that name is replaced
  // itself, never written through.
  platform::TemporaryFile copy = platform::createTemporaryBeside(target);
  if (!copy.file.isOpen()) return PLT_QUEUE_FAILED;
  status = copyInto(source, copy.file);
  source.close();
  if (!copy.file.close() && status == PLT_OK) status = PLT_QUEUE_FAILED;
  if (status == PLT_OK && !platform::renameReplacing(copy.path.c_str(), target.c_str())) {
    status = PLT_QUEUE_FAILED;
  }
  if (status != PLT_OK) platform::removeFile(copy.path.c_str());
  return status;
}

std::int32_t withdrawFile(const std::string& user, const std::string& file) {
  std::int32_t status = PLT_OK;
  const std::string userFolder = userFolderOf(user, status);
  if (status != PLT_OK) return status;
  const std::string_view name = lastPart(file);
  if (!isPlainName(name)) return PLT_BAD_NAME;
  const std::string queue = joined(userFolder, "Install");
  for (const std::string& folder : {userFolder, queue}) {
    const platform::EntryKind kind = platform::entryKind(folder.c_str());
    if (kind == platform::EntryKind::missing) return PLT_NOT_QUEUED;
    if (kind != platform::EntryKind::folder) return PLT_QUEUE_FAILED;
  }
  // A link in the queue is removed itself; what it names is left alone.
  const std::string queued = joined(queue, name);
  const platform::EntryKind kind = platform::entryKind(queued.c_str());
  if (kind != platform::EntryKind::file && kind != platform::EntryKind::link) return PLT_NOT_QUEUED;
  return platform::removeFile(queued.c_str()) ? PLT_OK : PLT_QUEUE_FAILED;
}

}  // namespace instaide
