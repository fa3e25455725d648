/*
 * Asks the platform for a name the library can open a file by, and words a refusal when there is
 * none. A result carries either a path or a refusal, so callers test refused() before they use
 * path.
 */
#include "text/file_names.h"

#include "text/escaped_text.h"

namespace quillet::text {
namespace {

std::string codePage() {
  return "the Windows code page (" + std::to_string(platform::ansiCodePage()) + ")";
}

}  // namespace

LibraryName libraryName(const std::string& path, platform::FileUse use,
                        const platform::CharacterSet& set, const std::string& shown) {
  platform::LibraryFile file = platform::libraryFile(path, use);
  // This name serves the messages only; the lookup above goes by path. Escaping it once here keeps
  // control bytes in a file name out of each refusal below.
  const std::string name = escaped(shown.empty() ? path : shown, set);
  switch (file.fit) {
    case platform::FileNameFit::kFits:
      // The empty refusal is what makes refused() false.
      return {std::move(file.path), {}};
    case platform::FileNameFit::kMissing:
      return {{},
              use == platform::FileUse::kRead
                  ? name + ": no such file; check its name and folder"
                  : name + ": the folder to write it in does not exist; create it first"};
    case platform::FileNameFit::kOutsideCodePage:
      return {{},
              name + ": the library takes file names only in " + codePage() +
                  ", and this name has characters outside it and no short 8.3 name on its "
                  "volume; rename the file or its folder with characters of that code page"};
    case platform::FileNameFit::kNewNameOutsideCodePage:
      return {{},
              name + ": the library writes file names only in " + codePage() +
                  ", and this file name has characters outside it; name the file with "
                  "characters of that code page"};
  }
  return {};
}

}  // namespace quillet::text
