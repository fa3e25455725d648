// Windows' own searches look in the current folder; the library leaves them as they are.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "platform/library.h"
#include "platform/search_path.h"
#include "tests/support/aide_folder.h"
#include "tests/support/test_environment.h"

namespace {

using quillet::test::AideFolder;
using quillet::test::ScopedCurrentFolder;

// With the folder made current, a bare name is enough both for the search and for loading.
TEST(SearchOrderWin32, TheCurrentFolderIsSearched) {
  AideFolder aide;
  // The search goes by name alone, so the content need not be a library.
  quillet::test::writeFile(aide.path("QUILLET-SEARCH-PROBE.DLL"), "x");
  ScopedCurrentFolder here(aide.folder());
  std::array<char, 512> found{};
  ASSERT_TRUE(quillet::platform::searchExecutablePath("QUILLET-SEARCH-PROBE.DLL", found));
  std::error_code error;
  // Compares the files themselves, since the path found may be spelled differently from the one
  // built here.
  EXPECT_TRUE(
      std::filesystem::equivalent(found.data(), aide.path("QUILLET-SEARCH-PROBE.DLL"), error));
  quillet::platform::Library library = quillet::platform::Library::load("InstAide.DLL");
  ASSERT_TRUE(library.isLoaded());
  EXPECT_TRUE(quillet::platform::libraryIsLoaded(aide.aideFile().c_str()));
}

}  // namespace
