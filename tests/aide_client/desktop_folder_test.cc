/*
 * Checks how the desktop folder is chosen: from the library's own registry key, then from the
 * desktop's key, then from the folder on the search path that holds the library file. Each source
 * has its own cache, which keeps a folder once found but is tried again while it is empty. A
 * source of higher rank can therefore still take over after a lower one has answered.
 * forgetDesktopFolders empties the caches, and tests call it where they need a fresh lookup.
 */
#include "aide_client/desktop_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/desktop_fixture.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/test_environment.h"

namespace {

namespace fs = std::filesystem;
using quillet::aide_client::findDesktopFolder;
using quillet::aide_client::forgetDesktopFolders;
using quillet::test::FirstOnPath;
using quillet::test::kDesktopCoreKey;
using quillet::test::kOwnCoreKey;
using quillet::test::ScratchDir;

// The folder is not on the search path by itself; a test puts it there with FirstOnPath for as
// long as that object lives.
class DesktopFolder : public quillet::test::DesktopTest {
 protected:
  // A folder holding a file named QUILLET.DLL, as the library's own folder does.
  ScratchDir libraryDir;
  std::string libraryFolder() const { return libraryDir.root().string(); }
  // The content is plain text and could not be loaded as a library, so the search has to go by the
  // file's name alone.
  void putLibrary(const char* name = "QUILLET.DLL") { libraryDir.write(name, "library"); }
  bool isLibraryFolder(std::string_view found) const {
    std::error_code error;
    return !found.empty() && fs::equivalent(fs::path(std::string(found)), libraryDir.root(), error);
  }
};

// Covers the four combinations of the two keys while the search path offers its folder throughout,
// so each row shows which source wins.
TEST_F(DesktopFolder, TheOwnKeyComesBeforeTheDesktopKeyBeforeTheSearchPath) {
  putLibrary();
  FirstOnPath onPath(libraryFolder());
  struct Case {
    bool own, desktop;
    const char* expect;  // nullptr: the library's folder
  };
  const Case cases[] = {
      {true, true, "C:\\Own Core"},
      {true, false, "C:\\Own Core"},
      {false, true, "C:\\Pilot Desktop"},
      {false, false, nullptr},
  };
  for (const Case& c : cases) {
    // Both the caches and the keys of the previous row must go, or its answer would carry over.
    forgetDesktopFolders();
    registry.removePath(kOwnCoreKey);
    registry.removePath(kDesktopCoreKey);
    if (c.own) registry.setPath(kOwnCoreKey, "C:\\Own Core");
    if (c.desktop) registry.setPath(kDesktopCoreKey, "C:\\Pilot Desktop");
    const std::string_view found = findDesktopFolder();
    if (c.expect != nullptr) {
      EXPECT_EQ(found, c.expect) << "own " << c.own << ", desktop " << c.desktop;
    } else {
      EXPECT_TRUE(isLibraryFolder(found)) << found;
    }
  }
}

TEST_F(DesktopFolder, NoFolderAnywhereGivesNone) { EXPECT_EQ(findDesktopFolder(), ""); }

// Matters where file names are case-sensitive: the file is written as "quillet.dll", not
// "QUILLET.DLL".
TEST_F(DesktopFolder, TheLibraryIsFoundUnderAnyCaseOfItsName) {
  putLibrary("quillet.dll");
  FirstOnPath onPath(libraryFolder());
  EXPECT_TRUE(isLibraryFolder(findDesktopFolder()));
}

// Neither a new value nor removing the key reaches a filled cache. Only after forgetting is the
// key read again, and by then it is gone.
TEST_F(DesktopFolder, AFilledCacheIsKeptAndLaterChangesAreNotSeen) {
  registry.setPath(kOwnCoreKey, "C:\\First");
  EXPECT_EQ(findDesktopFolder(), "C:\\First");
  registry.setPath(kOwnCoreKey, "C:\\Second");
  EXPECT_EQ(findDesktopFolder(), "C:\\First");
  registry.removePath(kOwnCoreKey);
  EXPECT_EQ(findDesktopFolder(), "C:\\First");
  forgetDesktopFolders();
  EXPECT_EQ(findDesktopFolder(), "");
}

// The inner scope takes the folder off the search path again, so the second answer can only come
// from the cache.
TEST_F(DesktopFolder, TheSearchPathIsCachedToo) {
  putLibrary();
  {
    FirstOnPath onPath(libraryFolder());
    EXPECT_TRUE(isLibraryFolder(findDesktopFolder()));
  }
  EXPECT_TRUE(isLibraryFolder(findDesktopFolder())) << "answered from the cache";
  // The desktop key had no value so far, so its cache is still empty and is read before the cached
  // search result is used.
  registry.setPath(kDesktopCoreKey, "C:\\Pilot Desktop");
  EXPECT_EQ(findDesktopFolder(), "C:\\Pilot Desktop") << "an empty cache is read again";
}

// Sets up the sources from the lowest rank to the highest. If a miss were remembered, one of the
// later steps would still give the earlier answer.
TEST_F(DesktopFolder, AFailedReadOrSearchLeavesItsCacheEmptyForTheNextCall) {
  EXPECT_EQ(findDesktopFolder(), "");
  putLibrary();
  {
    FirstOnPath onPath(libraryFolder());
    EXPECT_TRUE(isLibraryFolder(findDesktopFolder()));
  }
  registry.setPath(kDesktopCoreKey, "C:\\Pilot Desktop");
  EXPECT_EQ(findDesktopFolder(), "C:\\Pilot Desktop");
  registry.setPath(kOwnCoreKey, "C:\\Own Core");
  EXPECT_EQ(findDesktopFolder(), "C:\\Own Core");
}

TEST_F(DesktopFolder, AnEmptyValueCountsAsNoFolder) {
  registry.setPath(kOwnCoreKey, "");
  registry.setPath(kDesktopCoreKey, "C:\\Pilot Desktop");
  EXPECT_EQ(findDesktopFolder(), "C:\\Pilot Desktop");
}

// The three characters of "C:\" and 508 more make 511, which with the NUL fill 512 bytes. One more
// character makes the value count as absent; it is not cut to fit.
TEST_F(DesktopFolder, AValueMustFitItsCacheWithItsNul) {
  const std::string longest = "C:\\" + std::string(508, 'f');
  ASSERT_EQ(longest.size(), 511u);
  registry.setPath(kOwnCoreKey, longest + "g");
  registry.setPath(kDesktopCoreKey, "C:\\Pilot Desktop");
  EXPECT_EQ(findDesktopFolder(), "C:\\Pilot Desktop") << "512 characters count as absent";
  forgetDesktopFolders();
  registry.setPath(kOwnCoreKey, longest);
  EXPECT_EQ(findDesktopFolder(), longest) << "511 characters and the NUL fit";
}

}  // namespace
