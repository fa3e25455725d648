#include <gtest/gtest.h>

#include <string>

#include "platform/library_file.h"

namespace quillet::platform {
namespace {

// POSIX names are bytes: the library is given each as it is, whether or not the file is there
// and whatever its bytes are.
TEST(LibraryFile, PassesNamesUnchanged) {
  for (const char* name : {"plain.csv", "東京.csv", "/no such folder/大阪/東京.pdb",
                           "dir\\with\\backslashes", "\xE9 not UTF-8", ""}) {
    for (const FileUse use : {FileUse::kRead, FileUse::kWrite}) {
      const LibraryFile file = libraryFile(name, use);
      EXPECT_EQ(file.fit, FileNameFit::kFits) << name;
      EXPECT_EQ(file.path, name);
    }
    EXPECT_EQ(exactLibraryText(name), name);
    EXPECT_EQ(utf8OfLibraryText(name), name);
  }
}

}  // namespace
}  // namespace quillet::platform
