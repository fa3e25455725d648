/*
 * Loads a real shared library by path and by bare name, looks up its exports and lets it go again.
 * Results are checked from two sides: the Library object tells whether it holds something, and
 * libraryIsLoaded asks by file name whether the library is loaded at all. In each test the folder
 * is declared before the library, so the library is released before the folder object is
 * destroyed.
 */
#include "platform/library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/aide_folder.h"
#include "tests/support/test_environment.h"

namespace {

using quillet::platform::Library;
using quillet::platform::libraryIsLoaded;
using quillet::test::AideFolder;

// Our install aide serves as the library to load: any shared library with known exports would.
TEST(Library, LoadsByPathFindsExportsAndUnloads) {
  AideFolder aide;
  Library library = Library::load(aide.aideFile().c_str());
  ASSERT_TRUE(library.isLoaded());
  EXPECT_TRUE(libraryIsLoaded(aide.aideFile().c_str()));
  EXPECT_NE(library.find("PltGetUserCount"), nullptr);
  EXPECT_EQ(library.find("PltNoSuchExport"), nullptr);
  library.unload();
  EXPECT_FALSE(library.isLoaded());
  EXPECT_FALSE(libraryIsLoaded(aide.aideFile().c_str()));
  // After unloading, a lookup gives null rather than an address in a library that is gone.
  EXPECT_EQ(library.find("PltGetUserCount"), nullptr);
}

TEST(Library, FileNamesMatchWithoutRegardToCase) {
  AideFolder aide;
  // The same file under other spellings: loaded by one, it must be reported as loaded under the
  // others.
  const std::string otherCase = aide.path("INSTAIDE.DLL");
  const std::string mixedCase = aide.path("InstAide.DLL");
  Library upper = Library::load(otherCase.c_str());
  ASSERT_TRUE(upper.isLoaded());
  EXPECT_TRUE(libraryIsLoaded(aide.aideFile().c_str()));
  EXPECT_TRUE(libraryIsLoaded(mixedCase.c_str()));
  upper.unload();
  EXPECT_FALSE(libraryIsLoaded(mixedCase.c_str()));
}

TEST(Library, TheHolderUnloadsWhenItGoes) {
  AideFolder aide;
  {
    // The inner block ends the life of both holders, so the check after it sees what their
    // destructors did.
    Library first = Library::load(aide.aideFile().c_str());
    ASSERT_TRUE(first.isLoaded());
    // Moving hands over the library without unloading it and leaves the source empty, so only one
    // holder releases it.
    Library moved = std::move(first);
    EXPECT_FALSE(first.isLoaded());
    EXPECT_TRUE(libraryIsLoaded(aide.aideFile().c_str()));
  }
  EXPECT_FALSE(libraryIsLoaded(aide.aideFile().c_str()));
}

TEST(Library, AMissingFileDoesNotLoadAndSaysWhy) {
  AideFolder aide;
  // One name has a folder and the other must be searched for; both have to end as a missing file.
  for (const std::string& missing : {aide.path("Missing.dll"), std::string("QuilletNoSuch.dll")}) {
    Library::Failure failure;
    EXPECT_FALSE(Library::load(missing.c_str(), &failure).isLoaded()) << missing;
    EXPECT_TRUE(failure.fileMissing) << missing;
    EXPECT_FALSE(failure.reason.empty()) << missing;
  }
  Library::Failure failure;
  // This file exists but holds no library, which separates the two kinds of failure.
  EXPECT_FALSE(Library::load(aide.path("users.txt").c_str(), &failure).isLoaded());
  EXPECT_FALSE(failure.fileMissing) << "a file that is no library is there";
  EXPECT_FALSE(failure.reason.empty());
  EXPECT_FALSE(libraryIsLoaded(aide.path("Missing.dll").c_str()));
}

TEST(Library, TellsTheFileItWasLoadedFrom) {
  AideFolder aide;
  Library library = Library::load(aide.path("INSTAIDE.DLL").c_str());
  ASSERT_TRUE(library.isLoaded());
  std::error_code error;
  // The path may be spelled differently from aideFile(), so the files are compared, not the texts.
  EXPECT_TRUE(std::filesystem::equivalent(library.file(), aide.aideFile(), error))
      << library.file();
  EXPECT_EQ(Library().file(), "");
}

TEST(Library, ABareNameIsFoundOnPath) {
  AideFolder aide;
  // Failing here first shows that the later success comes from the change to PATH.
  EXPECT_FALSE(Library::load("instaide.dll").isLoaded()) << "not yet on the search path";
  quillet::test::FirstOnPath onPath(aide.folder());
  Library library = Library::load("instaide.dll");
  ASSERT_TRUE(library.isLoaded());
  EXPECT_TRUE(libraryIsLoaded(aide.aideFile().c_str()));
}

}  // namespace
