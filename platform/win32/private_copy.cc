#include "platform/temporary_file.h"

namespace quillet::platform {

// Windows opens files by name only: the copy keeps its temporary name, shared with nobody while
// this process writes it.
PrivateCopy createPrivateCopyBeside(std::string_view path) { return createNamedCopyBeside(path); }

HeldFile holdOwnFile(const std::string& path) {
  HeldFile held;
  held.file = File::openRegular(path.c_str(), true);
  if (held.file.isOpen()) held.readPath = path;
  return held;
}

}  // namespace quillet::platform
