#ifndef QUILLET_FUZZ_SCRATCH_FOLDER_H
#define QUILLET_FUZZ_SCRATCH_FOLDER_H

#include <string>
#include <string_view>

#include "tests/support/scratch_dir.h"

namespace quillet::fuzz {

// The fuzzer's own folder for the files each input writes: made on first use, removed with its
// content when the process ends normally.
inline const test::ScratchDir& scratchFolder() {
  static const test::ScratchDir folder;
  return folder;
}

// The native path of name inside the scratch folder.
inline std::string scratchPath(std::string_view name) { return scratchFolder().path(name); }

}  // namespace quillet::fuzz

#endif
