// Outside Windows the searches are the library's own: the program's folder (for libraries) and
// the absolute folders of PATH, never the current folder, where anyone may have left a file.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/library.h"
#include "platform/search_path.h"
#include "tests/support/aide_folder.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/test_environment.h"

namespace {

namespace fs = std::filesystem;
using quillet::platform::Library;
using quillet::test::AideFolder;
using quillet::test::ScopedCurrentFolder;
using quillet::test::ScopedEnvironmentVariable;

constexpr char kProbe[] = "QUILLET-SEARCH-PROBE.DLL";

bool searchFinds(const char* name) {
  std::array<char, 512> found{};
  return quillet::platform::searchExecutablePath(name, found).has_value();
}

TEST(SearchOrderPosix, NeitherTheCurrentFolderNorRelativePathEntriesAreSearched) {
  // A planted library file and aide in the current folder, and in a folder below it that
  // relative PATH entries name.
  AideFolder here;
  quillet::test::writeFile(here.path(kProbe), "x");
  fs::create_directories(fs::path(here.folder()) / "bin");
  fs::copy_file(here.aideFile(), fs::path(here.folder()) / "bin" / "InstAide.dll");
  quillet::test::writeFile((fs::path(here.folder()) / "bin" / kProbe).string(), "x");
  ScopedCurrentFolder inside(here.folder());
  for (const char* path : {"", ".", "bin", "./bin", ":bin:", ".:bin"}) {
    ScopedEnvironmentVariable onPath("PATH", std::string(path));
    EXPECT_FALSE(searchFinds(kProbe)) << "PATH=" << path;
    EXPECT_FALSE(Library::load("InstAide.dll").isLoaded()) << "PATH=" << path;
  }
  ScopedEnvironmentVariable absolute("PATH", "/nonexistent:" + here.folder() + "/bin");
  EXPECT_TRUE(searchFinds(kProbe)) << "an absolute entry is searched";
  EXPECT_TRUE(Library::load("InstAide.dll").isLoaded());
}

}  // namespace
