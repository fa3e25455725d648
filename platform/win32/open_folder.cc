/*
 * Works on the entries of one folder, kept here as a path and not as an open handle. An empty path
 * means not open, so moves clear their source, and open and child set the path only after
 * entryKind has reported a folder. in joins a name to the path for the other methods. A new file
 * goes from createUnnamed, under a temporary name, to place, which gives it its final one.
 */
#include "platform/open_folder.h"

#include <windows.h>

#include <utility>

#include "platform/temporary_file.h"

namespace quillet::platform {

OpenFolder::OpenFolder(OpenFolder&& other) noexcept : path_(std::move(other.path_)) {
  // A moved-from string may still hold text, which would make the source look open.
  other.path_.clear();
}

OpenFolder& OpenFolder::operator=(OpenFolder&& other) noexcept {
  if (this != &other) {
    path_ = std::move(other.path_);
    other.path_.clear();
  }
  return *this;
}

OpenFolder::~OpenFolder() = default;

std::string OpenFolder::in(std::string_view name) const { return path_ + '\\' + std::string(name); }

OpenFolder OpenFolder::open(const std::string& path) {
  OpenFolder folder;
  // A link to a folder is reported as a link, so it is not opened.
  if (entryKind(path.c_str()) == EntryKind::folder) folder.path_ = path;
  return folder;
}

bool OpenFolder::isOpen() const { return !path_.empty(); }

OpenFolder OpenFolder::child(std::string_view name, bool create) const {
  const std::string path = in(name);
  OpenFolder folder;
  EntryKind kind = entryKind(path.c_str());
  if (kind == EntryKind::missing && create) {
    // Another program may make it meanwhile: what stands there is looked at again either way.
    createFolder(path.c_str());
    kind = entryKind(path.c_str());
  }
  if (kind == EntryKind::folder) folder.path_ = path;
  return folder;
}

EntryKind OpenFolder::kindOf(std::string_view name) const { return entryKind(in(name).c_str()); }

File OpenFolder::openRegular(std::string_view name) const {
  return File::openRegular(in(name).c_str(), true);
}

File OpenFolder::createNew(std::string_view name) const {
  return File::createNew(in(name).c_str());
}

// Windows files have names from the start: the temporary one is made beside the target.
NamedFile OpenFolder::createUnnamed() const {
  return createUnderTemporaryName([&](const std::string& name) { return createNew(name); });
}

bool OpenFolder::place(NamedFile& made, std::string_view name) const {
  // The close comes first: createNew shares the file with nobody, so the rename would fail while
  // the handle is open.
  const bool closed = made.file.close();
  if (made.name.empty()) return false;
  if (closed && rename(made.name, name)) return true;
  // Reached when the close or the rename failed; the temporary file is not left beside the target.
  remove(made.name);
  return false;
}

bool OpenFolder::remove(std::string_view name) const { return removeFile(in(name).c_str()); }

bool OpenFolder::rename(std::string_view from, std::string_view to) const {
  return renameReplacing(in(from).c_str(), in(to).c_str());
}

}  // namespace quillet::platform
