#ifndef QUILLET_TEXT_FILE_NAMES_H
#define QUILLET_TEXT_FILE_NAMES_H

#include <string>

#include "platform/character_set.h"
#include "platform/library_file.h"

namespace quillet::text {

struct LibraryName {
  std::string path;     // the name the library opens the file by
  std::string refusal;  // when there is none: "<file>: what is wrong; what to do", <file> escaped
  bool refused() const { return !refusal.empty(); }
};

// The name under which the library reaches the file path names (a caller's name, in set);
// shown names the file in a refusal when the path itself is not what the caller would
// recognise.
LibraryName libraryName(const std::string& path, platform::FileUse use,
                        const platform::CharacterSet& set, const std::string& shown = {});

}  // namespace quillet::text

#endif
