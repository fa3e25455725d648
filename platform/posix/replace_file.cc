#include "platform/replace_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/posix/held_stop_signals.h"
#include "platform/temporary_file.h"

namespace quillet::platform {
namespace {

// As many links as the system itself follows in one path before it gives up.
constexpr int kMaxLinks = 40;

std::string join(std::string_view folder, std::string_view name) {
  std::string path;
  path.reserve(folder.size() + 1 + name.size());
  path.append(folder);
  if (!folder.empty() && folder.back() != '/') path.push_back('/');
  path.append(name);
  return path;
}

// Adds the parts of path to the parts still to walk, so that its first part is walked next.
void pushParts(std::vector<std::string>& pending, std::string_view path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  pending.insert(pending.end(), parts.rbegin(), parts.rend());
}

std::optional<std::string> readLink(const std::string& path, off_t size) {
  std::string text(static_cast<std::size_t>(size > 0 ? size : 255) + 1, '\0');
  const ssize_t n = ::readlink(path.c_str(), text.data(), text.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= text.size()) return std::nullopt;
  text.resize(static_cast<std::size_t>(n));
  return text;
}

// Links in folders that others may write: the system's own rule for sticky shared folders,
// taken to every folder with group or world write permission. There a link is followed only
// when it belongs to the one following it, to root or to the folder's owner, since anyone else
// who may write the folder could have put it there.
bool mayFollow(const struct stat& link, const std::string& folder) {
  struct stat parent;
  if (::stat(folder.empty() ? "." : folder.c_str(), &parent) != 0) return false;
  const bool shared = (parent.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  return !shared || link.st_uid == ::geteuid() || link.st_uid == 0 || link.st_uid == parent.st_uid;
}

// Follows the links on the way to path one at a time and gives the path of the entry it ends
// at, with no link left in it (the entry need not exist yet). Nothing when a link may not be
// followed, leads nowhere or loops, or a folder on the way cannot be looked at.
std::optional<std::string> followLinks(std::string_view path) {
  if (path.empty()) return std::nullopt;
  std::vector<std::string> pending;
  pushParts(pending, path);
  std::string done = path.front() == '/' ? "/" : "";
  int links = 0;
  bool lastFromLink = false;  // the final part was given by a link
  while (!pending.empty()) {
    const std::string part = std::move(pending.back());
    pending.pop_back();
    if (part == ".") continue;
    const std::string next = join(done, part);
    struct stat entry;
    if (::lstat(next.c_str(), &entry) != 0) {
      if (errno == ENOENT && pending.empty() && !lastFromLink) return next;
      return std::nullopt;
    }
    if (!S_ISLNK(entry.st_mode)) {
      done = next;
      continue;
    }
    if (++links > kMaxLinks || !mayFollow(entry, done)) return std::nullopt;
    const std::optional<std::string> text = readLink(next, entry.st_size);
    if (!text) return std::nullopt;
    if (pending.empty()) lastFromLink = true;
    if (text->front() == '/') done.assign(1, '/');
    pushParts(pending, *text);
  }
  return done;
}

// The permissions an ordinary create gives a new file. The mask can only be read by setting
// it; the most private one is set for that moment, so a file another thread creates meanwhile
// is never more open than it asked.
mode_t newFileMode() {
  const mode_t mask = ::umask(077);
  ::umask(mask);
  return 0666 & ~mask;
}

bool sameFile(const struct stat& entry, const std::uint64_t identity[2]) {
  return static_cast<std::uint64_t>(entry.st_dev) == identity[0] &&
         static_cast<std::uint64_t>(entry.st_ino) == identity[1];
}

// True when name in folder is still the file of identity (no one has put anything else there).
bool namesFile(int folder, const std::string& name, const std::uint64_t identity[2]) {
  struct stat entry;
  return ::fstatat(folder, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISREG(entry.st_mode) && sameFile(entry, identity);
}

// Gives the unnamed file f a name in folder; the name, or nothing.
std::optional<std::string> nameUnnamed(int f, int folder) {
  char self[32];  // "/proc/self/fd/" (14) and the longest %d of an int (11), with its NUL
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", f);
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    const std::string name = temporaryName();
    if (::linkat(AT_FDCWD, self, folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return name;
#ifdef AT_EMPTY_PATH
    // Without /proc, the file itself (a right the system gives privileged users only).
    if (errno == ENOENT && ::linkat(f, "", folder, name.c_str(), AT_EMPTY_PATH) == 0) return name;
#endif
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

// True when users other than the folder's owner may write the folder (group or world write):
// any name in it can then be renamed or replaced between a check and the call that uses it.
bool othersMayWrite(int folder) {
  struct stat info;
  return ::fstat(folder, &info) != 0 || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// A new folder of this user's own inside folder (mode 0700), open, its name in name; -1 when
// none could be made. No one else can add, rename or remove a name inside it. One that another
// user swapped in for it before it was opened is refused by its owner.
int makePrivateFolder(int folder, std::string& name) {
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    name = temporaryName();
    if (::mkdirat(folder, name.c_str(), 0700) != 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    const int made =
        ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // Its mode is set on the descriptor, whatever the mask made of it.
    struct stat info;
    if (made >= 0 && ::fstat(made, &info) == 0 && info.st_uid == ::geteuid() &&
        ::fchmod(made, 0700) == 0) {
      return made;
    }
    if (made >= 0) ::close(made);
    return -1;
  }
  return -1;
}

}  // namespace

bool FileReplacement::begin(const char* path) {
  abandon();
  const std::optional<std::string> place = followLinks(path);
  if (!place) return false;
  const std::size_t slash = place->rfind('/');
  const std::string folderPath = slash == std::string::npos ? "."
                                 : slash == 0               ? "/"
                                                            : place->substr(0, slash);
  const std::string name = slash == std::string::npos ? *place : place->substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return false;

  const int folder = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return false;
  folder_ = File(folder);
  // An existing file must be a plain one that an ordinary open for writing accepts.
  struct stat old;
  if (::fstatat(folder, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0) {
    if (!S_ISREG(old.st_mode)) return fail();
    const int probe =
        ::openat(folder, name.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (probe < 0) return fail();
    ::close(probe);
  } else if (errno != ENOENT) {
    return fail();
  }
  target_ = name;

  const NewFileCreator creator = newFileCreator();
  int f = -1;
#ifdef O_TMPFILE
  // A file with no name until it is complete: no one can open or swap it meanwhile, and a
  // process that dies leaves nothing behind.
  if (creator == nullptr) {
    f = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (f < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      return fail();
    }
  }
#endif
  // Where the file system refuses unnamed files: a new name, open to this user alone, made by
  // this call and never through a link (File::createNew).
  if (f >= 0) {
    file_ = File(f);
  } else {
    NamedFile made = createUnderTemporaryName([&](const std::string& name) {
      const std::string candidate = join(folderPath, name);
      return creator != nullptr ? creator(candidate.c_str()) : File::createNew(candidate.c_str());
    });
    if (!made.file.isOpen()) return fail();
    temporary_ = std::move(made.name);
    file_ = std::move(made.file);
    f = static_cast<int>(file_.handle_);
  }
  struct stat made;
  if (::fstat(f, &made) != 0) return fail();
  identity_[0] = static_cast<std::uint64_t>(made.st_dev);
  identity_[1] = static_cast<std::uint64_t>(made.st_ino);
  return true;
}

bool FileReplacement::commit() {
  if (!file_.isOpen()) return fail();
  const int f = static_cast<int>(file_.handle_);
  const int folder = static_cast<int>(folder_.handle_);
  // The file replaced lends its permission bits only when it is the caller's own: bits that
  // another user chose (a file of mode 0666 planted in a shared folder) would open the new
  // database wider than the caller's mask allows.
  struct stat old;
  const mode_t mode = ::fstatat(folder, target_.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 &&
                              S_ISREG(old.st_mode) && old.st_uid == ::geteuid()
                          ? old.st_mode & 0777
                          : newFileMode();
  if (::fchmod(f, mode) != 0 || !file_.sync()) return fail();
  // From the finished file's first name to its last, a stop waits: it would leave that name.
  const HeldStopSignals held;
  if (othersMayWrite(folder)) return commitThroughPrivateFolder();
  if (temporary_.empty()) {
    std::optional<std::string> name = nameUnnamed(f, folder);
    if (!name) return fail();
    temporary_ = std::move(*name);
  }
  if (!file_.close()) return fail();
  // Another user who may write the folder could have put something else at the new file's
  // name; only our own file may take the target's place.
  if (!namesFile(folder, temporary_, identity_)) {
    temporary_.clear();
    return fail();
  }
  if (::renameat(folder, temporary_.c_str(), folder, target_.c_str()) != 0) {
    return fail();
  }
  temporary_.clear();
  // Records the new name on the disk too. The file is in place whether or not this succeeds.
  ::fsync(folder);
  abandon();
  return true;
}

// In a folder that others may write, the new file's name there could be swapped for a link or
// another file between the check of it and the rename. The file goes first into a folder of
// this user's own inside the target's folder, reached through its descriptor, and from there
// onto the target in one rename, with no name that anyone else could change on the way. The
// private folder is removed again; a kill can leave it only empty.
bool FileReplacement::commitThroughPrivateFolder() {
  const int f = static_cast<int>(file_.handle_);
  const int folder = static_cast<int>(folder_.handle_);
  std::string privateName;
  const int inside = makePrivateFolder(folder, privateName);
  if (inside < 0) return fail();
  const File holder(inside);
  std::optional<std::string> placed;
  if (temporary_.empty()) {
    placed = nameUnnamed(f, inside);
  } else if (::renameat(folder, temporary_.c_str(), inside, "new") == 0) {
    // What was at the temporary name is inside now; anything but our own file is removed there
    // and the replacement fails.
    temporary_.clear();
    placed = "new";
    if (!namesFile(inside, *placed, identity_)) {
      ::unlinkat(inside, placed->c_str(), 0);
      placed.reset();
    }
  }
  bool done =
      placed && file_.close() && ::renameat(inside, placed->c_str(), folder, target_.c_str()) == 0;
  if (!done && placed) ::unlinkat(inside, placed->c_str(), 0);
  ::unlinkat(folder, privateName.c_str(), AT_REMOVEDIR);
  if (!done) return fail();
  ::fsync(folder);
  abandon();
  return true;
}

void FileReplacement::abandon() {
  file_.close();
  if (!temporary_.empty() && folder_.isOpen()) {
    const int folder = static_cast<int>(folder_.handle_);
    if (namesFile(folder, temporary_, identity_)) ::unlinkat(folder, temporary_.c_str(), 0);
  }
  temporary_.clear();
  target_.clear();
  folder_.close();
  identity_[0] = identity_[1] = 0;
}

}  // namespace quillet::platform
