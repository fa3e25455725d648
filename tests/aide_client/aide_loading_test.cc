/*
 * Checks how the install aide is found, loaded and let go again. An aide is first asked which
 * folder it belongs to; the working aide then comes from that folder, or from the desktop folder
 * where that one yields no aide. The tests arrange aide folders, registry keys and the library
 * search path, and watch the outcome through the public calls, the recorded message boxes and
 * whether the library file is still loaded. The desktop folder is cached between calls, so a key
 * has to be set before the first call that looks for it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "aide_client/aide_loader.h"
#include "api/quillet.h"
#include "platform/library.h"
#include "platform/path_separator.h"
#include "tests/support/aide_folder.h"
#include "tests/support/desktop_fixture.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/test_environment.h"

namespace {

namespace fs = std::filesystem;
using quillet::aide_client::loadInstallAide;
using quillet::aide_client::queryAideFolder;
using quillet::platform::kPathSeparator;
using quillet::platform::libraryIsLoaded;
using quillet::test::AideBuild;
using quillet::test::AideFolder;
using quillet::test::kDesktopCoreKey;
using quillet::test::kOwnCoreKey;
using quillet::test::MessageBox;

// Belongs to the case where no aide can be loaded at all. kNoGetPath belongs to an aide that loads
// but lacks PltGetPath, which still leaves the desktop folder to try.
const MessageBox kLoadFailed{"Failed to load InstAide.dll", "Error 1"};
const MessageBox kNoGetPath{"Failed on PltGetPath call", "Error 2"};

// Asks the file system rather than comparing text, so two spellings of one folder count as the
// same. With the error_code overload a path that does not exist gives false instead of throwing.
bool sameFolder(std::string_view a, const std::string& b) {
  std::error_code error;
  return !a.empty() && fs::equivalent(fs::path(std::string(a)), fs::path(b), error);
}

// Gives the names joined by commas, such as "Ann,Bob". The call's result is dropped: after a
// failed load the buffer holds an empty string, so a failure shows up as a wrong list.
std::string users() {
  char buffer[256];
  QltGetPalmUsers(buffer, sizeof buffer);
  return buffer;
}

using AideLoading = quillet::test::DesktopTest;

// Asking is a load of its own: the library must be gone again before the working aide is loaded.
TEST_F(AideLoading, TheAideReportsItsOwnFolder) {
  AideFolder aide({"Ann"});
  EXPECT_TRUE(sameFolder(queryAideFolder(aide.folder()), aide.folder()));
  EXPECT_FALSE(libraryIsLoaded(aide.aideFile().c_str())) << "unloaded once asked";
  EXPECT_TRUE(boxes.boxes().empty());
}

// With a base of C:, one and two, the first path loses "users.txt" and the second, which ends in a
// separator, loses only that separator. Both leave the same base.
TEST_F(AideLoading, TheReportedPathIsCutAtItsLastSeparator) {
  AideFolder aide;
  const std::string base = std::string("C:") + kPathSeparator + "one" + kPathSeparator + "two";
  aide.reportPath(base + kPathSeparator + "users.txt");
  EXPECT_EQ(queryAideFolder(aide.folder()), base);
  aide.reportPath(base + kPathSeparator);
  EXPECT_EQ(queryAideFolder(aide.folder()), base);
}

// With no separator there is nothing to cut, and the result is a relative name that depends on the
// current folder.
TEST_F(AideLoading, AReportedPathWithoutSeparatorIsUsedWholeAsTheFolder) {
  AideFolder desktop({"Ann"});
  desktop.reportPath("aidehome");
  EXPECT_EQ(queryAideFolder(desktop.folder()), "aidehome");

  // "aidehome" names a folder beside the current one: the working aide comes from there.
  quillet::test::ScratchDir here;
  // The copy gets a users file of its own, so "Zed" instead of "Ann" tells which of the two aides
  // answered.
  fs::create_directories(here.root() / "aidehome");
  fs::copy_file(desktop.aideFile(), here.root() / "aidehome" / "InstAide.dll");
  here.write("aidehome/users.txt", "Zed\n");
  // Must be in force before users() runs, since the relative name is resolved at that call.
  quillet::test::ScopedCurrentFolder current(here.root());
  registry.setPath(kOwnCoreKey, desktop.folder());
  EXPECT_EQ(users(), "Zed");
}

// The two folders list different users, so "Eve,Fay" can only come from the reported folder
// although the registry names the other one.
TEST_F(AideLoading, TheWorkingAideComesFromTheFolderTheAideReports) {
  AideFolder desktop({"Ann"});
  AideFolder reported({"Eve", "Fay"});
  desktop.reportPath(reported.path("users.txt"));
  registry.setPath(kOwnCoreKey, desktop.folder());
  EXPECT_EQ(users(), "Eve,Fay");
  EXPECT_TRUE(boxes.boxes().empty());
}

// The failed attempt in the reported folder stays silent; a box is due only when the desktop
// folder fails too.
TEST_F(AideLoading, AReportedFolderWithoutAideFallsBackToTheDesktopFolder) {
  AideFolder desktop({"Ann"});
  quillet::test::ScratchDir empty;
  desktop.reportPath(empty.path("users.txt"));
  registry.setPath(kOwnCoreKey, desktop.folder());
  EXPECT_EQ(users(), "Ann");
  EXPECT_TRUE(boxes.boxes().empty());
}

// An empty answer means that no folder was reported. It is no error for the caller, who goes on
// with the desktop folder.
TEST_F(AideLoading, AFailingPltGetPathGivesNoFolderAndNoBox) {
  AideFolder aide({"Ann"});
  aide.reportPath(std::string(600, 'p'));  // more than its 512 bytes: the aide refuses
  EXPECT_EQ(queryAideFolder(aide.folder()), "");
  EXPECT_TRUE(boxes.boxes().empty());
  registry.setPath(kOwnCoreKey, aide.folder());
  EXPECT_EQ(users(), "Ann") << "loaded from the desktop folder";
}

// This build leaves out the terminating NUL, so the reader has to end the text itself: of 512
// bytes the last is kept for the NUL, which leaves 511 of the 600 characters.
TEST_F(AideLoading, AnUnterminatedReportedPathEndsWhereTheBufferEnds) {
  AideFolder aide({"Ann"}, AideBuild::unterminatedTexts);
  aide.reportPath(std::string(600, 'p'));
  EXPECT_EQ(queryAideFolder(aide.folder()), std::string(511, 'p'));
}

// The buffer starts as "#" so that an empty string afterwards proves the call wrote to it. Taking
// the boxes after each call shows that every operation reports one failure of its own.
TEST_F(AideLoading, WithoutFolderOrAideEachOperationShowsOneLoadFailure) {
  char buffer[64] = "#";
  EXPECT_EQ(QltGetPalmUsers(buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(boxes.take(), std::vector<MessageBox>{kLoadFailed});

  std::strcpy(buffer, "#");
  EXPECT_EQ(QltGetOnePalmUser(0, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(boxes.take(), std::vector<MessageBox>{kLoadFailed});

  EXPECT_EQ(QltDllInstallOneFile("Ann", "file.pdb"), QLT_INSTALL_NO_AIDE);
  EXPECT_EQ(QltDllLastError(), QLT_INSTALL_NO_AIDE);
  EXPECT_EQ(boxes.take(), std::vector<MessageBox>{kLoadFailed});

  EXPECT_EQ(QltDllRemoveInstallFile("Ann", "file.pdb"), QLT_INSTALL_NO_AIDE);
  EXPECT_EQ(boxes.take(), std::vector<MessageBox>{kLoadFailed});
}

// Here a folder is configured and exists but is empty, which ends like having no folder: one box
// and the same code.
TEST_F(AideLoading, AFolderWithoutAideShowsTheLoadFailureAndFails) {
  quillet::test::ScratchDir empty;
  registry.setPath(kDesktopCoreKey, empty.root().string());
  EXPECT_EQ(QltDllInstallOneFile("Ann", "file.pdb"), QLT_INSTALL_NO_AIDE);
  EXPECT_EQ(boxes.take(), std::vector<MessageBox>{kLoadFailed});
}

// An empty folder argument leaves the library to be found by name on the search path. No registry
// key is set here.
TEST_F(AideLoading, AnAideOnTheLibrarySearchPathIsAskedForItsFolder) {
  AideFolder aide({"Ann", "Bob"});
  quillet::test::FirstOnPath onPath(aide.folder());
  EXPECT_TRUE(sameFolder(queryAideFolder(""), aide.folder()));
  EXPECT_EQ(users(), "Ann,Bob");
  EXPECT_TRUE(boxes.boxes().empty());
}

// The missing function costs one box, yet the operation succeeds, because loading from the desktop
// folder does not need the aide's own report.
TEST_F(AideLoading, AnAideWithoutPltGetPathIsReportedThenLoadedFromTheDesktopFolder) {
  AideFolder aide({"Ann", "Bob"}, AideBuild::withoutGetPath);
  registry.setPath(kOwnCoreKey, aide.folder());
  EXPECT_EQ(users(), "Ann,Bob");
  EXPECT_EQ(boxes.take(), std::vector<MessageBox>{kNoGetPath});
  EXPECT_FALSE(libraryIsLoaded(aide.aideFile().c_str()));
}

// The aide is reachable only through the search path, so there is no folder to fall back to. The
// box about PltGetPath is the only one; no load failure is added to it.
TEST_F(AideLoading, AnAideWithoutPltGetPathAndNoDesktopFolderGivesNoAide) {
  AideFolder aide({"Ann"}, AideBuild::withoutGetPath);
  quillet::test::FirstOnPath onPath(aide.folder());
  EXPECT_EQ(QltDllInstallOneFile("Ann", "x.pdb"), QLT_INSTALL_NO_AIDE);
  EXPECT_EQ(boxes.take(), std::vector<MessageBox>{kNoGetPath});
  EXPECT_FALSE(libraryIsLoaded(aide.aideFile().c_str()));
}

TEST_F(AideLoading, AFolderTooLongForTheAidesPathFailsTheLoadInsteadOfOverflowing) {
  // 499 characters fit a cache; with the separator and "InstAide.dll" they need 513 bytes.
  const std::string folder = "C:" + std::string(1, kPathSeparator) + std::string(496, 'd');
  ASSERT_EQ(folder.size(), 499u);
  registry.setPath(kOwnCoreKey, folder);
  EXPECT_EQ(QltDllInstallOneFile("Ann", "x.pdb"), QLT_INSTALL_NO_AIDE);
  EXPECT_EQ(boxes.take(), std::vector<MessageBox>{kLoadFailed});
}

// The object returned by loadInstallAide owns the loaded library, and the inner scope ends its
// life before the last check.
TEST_F(AideLoading, TheLoadedAideStaysLoadedOnlyWhileItIsHeld) {
  AideFolder aide({"Ann"});
  registry.setPath(kOwnCoreKey, aide.folder());
  {
    quillet::aide_client::InstallAide held = loadInstallAide(aide.folder());
    ASSERT_TRUE(held.isLoaded());
    EXPECT_TRUE(libraryIsLoaded(aide.aideFile().c_str()));
    EXPECT_EQ(held.userCount(), 1);
  }
  EXPECT_FALSE(libraryIsLoaded(aide.aideFile().c_str()));
}

// Runs each operation through success, failure and early exit, and looks only at whether the
// library is gone afterwards.
TEST_F(AideLoading, EveryOperationUnloadsTheAideOnEveryPath) {
  AideFolder aide({"Ann", "Bob"});
  AideFolder noUsers;
  const std::string file = aide.path("file.pdb");
  quillet::test::writeFile(file, "data");
  struct Case {
    const char* what;
    const AideFolder* folder;
    // A plain function pointer takes only lambdas without captures, so the file is passed as an
    // argument.
    int32_t (*run)(const std::string& file);
  };
  // The order matters: "install" queues the file, "remove" withdraws it, and "remove, failing"
  // repeats the same call when nothing is left to withdraw.
  const Case cases[] = {
      {"listing", &aide,
       [](const std::string&) {
         char b[64];
         return QltGetPalmUsers(b, sizeof b);
       }},
      {"listing into no room", &aide,
       [](const std::string&) {
         char b[1];
         return QltGetPalmUsers(b, 0);
       }},
      {"one user", &aide,
       [](const std::string&) {
         char b[64];
         return QltGetOnePalmUser(1, b, sizeof b);
       }},
      {"one user, failing aide call", &aide,
       [](const std::string&) {
         // Index 7 lies past the two users, so the aide is loaded and its call then fails.
         char b[64];
         return QltGetOnePalmUser(7, b, sizeof b);
       }},
      {"one user, no users", &noUsers,
       [](const std::string&) {
         char b[64];
         return QltGetOnePalmUser(0, b, sizeof b);
       }},
      {"install", &aide,
       [](const std::string& f) { return QltDllInstallOneFile("Ann", f.c_str()); }},
      {"install, failing", &aide,
       [](const std::string& f) { return QltDllInstallOneFile("Cy", f.c_str()); }},
      {"install, no users", &noUsers,
       [](const std::string& f) { return QltDllInstallOneFile("Ann", f.c_str()); }},
      {"remove", &aide,
       [](const std::string&) { return QltDllRemoveInstallFile("Ann", "file.pdb"); }},
      {"remove, failing", &aide,
       [](const std::string&) { return QltDllRemoveInstallFile("Ann", "file.pdb"); }},
      {"remove, no users", &noUsers,
       [](const std::string&) { return QltDllRemoveInstallFile("Ann", "file.pdb"); }},
  };
  for (const Case& c : cases) {
    // Without this the folder cached by the first case would answer for all later ones, and the
    // cases with noUsers would run against the wrong aide.
    quillet::aide_client::forgetDesktopFolders();
    registry.setPath(kOwnCoreKey, c.folder->folder());
    c.run(file);
    EXPECT_FALSE(libraryIsLoaded(c.folder->aideFile().c_str())) << c.what;
  }
  EXPECT_TRUE(aide.queued("Ann").empty()) << "queued, then withdrawn";
}

// Loading maps the file, and touching mapped pages past the end of a cut file can kill the
// process, so the cut must be noticed before that.
TEST_F(AideLoading, ACutShortAideFailsToLoadInsteadOfKillingTheProcess) {
  AideFolder aide({"Ann"});
  const std::string whole = quillet::test::readFile(aide.aideFile());
  // Keeps the first 4096 bytes, so the beginning of the file still looks like a library.
  quillet::test::writeFile(aide.aideFile(), whole.substr(0, 4096));
  registry.setPath(kOwnCoreKey, aide.folder());
  const std::string file = aide.path("users.txt");
  EXPECT_EQ(QltDllInstallOneFile("Ann", file.c_str()), QLT_INSTALL_NO_AIDE);
  EXPECT_EQ(QltDllLastError(), QLT_INSTALL_NO_AIDE);
  EXPECT_EQ(boxes.boxes(), std::vector<MessageBox>{kLoadFailed});
}

}  // namespace
