/*
 * Checks queuing a file for a handheld user and withdrawing it, through the public calls and
 * against an aide working on real folders. A call returns a coarse result, while the last error
 * carries the finer code, often the aide's own. The tests look at both and at the files left in
 * the user's queue. Success does not touch the last error, so it means something only after a call
 * that failed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/quillet.h"
#include "own_aide/inst_aide.h"
#include "tests/support/aide_folder.h"
#include "tests/support/desktop_fixture.h"
#include "tests/support/scratch_dir.h"

namespace {

using quillet::test::AideBuild;
using quillet::test::AideFolder;
using quillet::test::kDesktopCoreKey;
using quillet::test::kOwnCoreKey;
using quillet::test::readFile;
using Names = std::vector<std::string>;

// Points the registry at the aide under test and provides a file to queue.
class InstallFile : public quillet::test::DesktopTest {
 protected:
  // Takes effect only while no folder is cached, so call it before the first operation, or forget
  // the cached folders first.
  void use(const AideFolder& aide) { registry.setPath(kOwnCoreKey, aide.folder()); }

  // Must stay declared before database, whose initializer writes through it; members are
  // initialized in the order of their declaration.
  quillet::test::ScratchDir files;
  const std::string database = files.write("contacts.pdb", "database bytes");
};

// Queuing takes the path of a file, but the queue knows it by its last part, and that plain name
// is enough to withdraw it.
TEST_F(InstallFile, QueuesTheFileForTheUserAndWithdrawsIt) {
  AideFolder aide({"Ann", "Bob"});
  use(aide);
  EXPECT_EQ(QltDllInstallOneFile("Bob", database.c_str()), 0);
  EXPECT_EQ(aide.queued("Bob"), Names{"contacts.pdb"});
  EXPECT_EQ(readFile(aide.queuedFile("Bob", "contacts.pdb")), "database bytes");
  EXPECT_TRUE(aide.queued("Ann").empty());

  EXPECT_EQ(QltDllRemoveInstallFile("Bob", "contacts.pdb"), 0);
  EXPECT_TRUE(aide.queued("Bob").empty());
  EXPECT_TRUE(boxes.boxes().empty());
}

// Starts from a code that neither call produces, so a success that reset the last error to 0 would
// be noticed.
TEST_F(InstallFile, SuccessLeavesTheLastErrorAsItWas) {
  AideFolder aide({"Ann"});
  use(aide);
  leaveSixInLastError();
  ASSERT_EQ(QltDllLastError(), QLT_APPEND_OPEN_SOURCE);
  EXPECT_EQ(QltDllInstallOneFile("Ann", database.c_str()), 0);
  EXPECT_EQ(QltDllLastError(), QLT_APPEND_OPEN_SOURCE);
  // The full path serves here as well as the plain name: the file queued as contacts.pdb is found
  // and withdrawn.
  EXPECT_EQ(QltDllRemoveInstallFile("Ann", database.c_str()), 0);
  EXPECT_EQ(QltDllLastError(), QLT_APPEND_OPEN_SOURCE);
}

// For each state of the aide, gives the results of queuing and withdrawing, each with the last
// error it leaves.
TEST_F(InstallFile, EachSituationGivesItsResultAndLastError) {
  AideFolder users({"Ann"});
  AideFolder noUsers;
  AideFolder broken({"Ann"});
  broken.breakQueue("Ann");
  quillet::test::ScratchDir noAide;
  struct Case {
    const char* situation;
    std::string folder;
    int32_t install, installError;
    int32_t remove, removeError;
  };
  // In the first two rows the last error repeats the result, and withdrawing gives the same codes
  // as queuing. Only when the aide's own call fails do the two operations differ in result and the
  // last error hold the aide's code.
  const Case cases[] = {
      {"no aide could be loaded", noAide.root().string(), QLT_INSTALL_NO_AIDE, QLT_INSTALL_NO_AIDE,
       QLT_INSTALL_NO_AIDE, QLT_INSTALL_NO_AIDE},
      {"the aide reports 0 users", noUsers.folder(), QLT_INSTALL_FAILED, QLT_INSTALL_FAILED,
       QLT_INSTALL_FAILED, QLT_INSTALL_FAILED},
      {"the aide's call fails with 5", broken.folder(), QLT_INSTALL_FAILED, PLT_QUEUE_FAILED,
       QLT_REMOVE_FAILED, PLT_QUEUE_FAILED},
  };
  for (const Case& c : cases) {
    // Each row has another folder, which would not be seen while the previous one is cached.
    quillet::aide_client::forgetDesktopFolders();
    registry.setPath(kOwnCoreKey, c.folder);
    EXPECT_EQ(QltDllInstallOneFile("Ann", database.c_str()), c.install) << c.situation;
    // Read before the withdrawal, which overwrites the last error with its own code.
    EXPECT_EQ(QltDllLastError(), c.installError) << c.situation;
    EXPECT_EQ(QltDllRemoveInstallFile("Ann", "contacts.pdb"), c.remove) << c.situation;
    EXPECT_EQ(QltDllLastError(), c.removeError) << c.situation;
  }
}

TEST_F(InstallFile, TheAidesOwnCodesReachTheLastError) {
  AideFolder aide({"Ann"});
  use(aide);
  struct Case {
    const char* what;
    int32_t result;
    int32_t lastError;
    int32_t (*run)(const std::string& database);
  };
  // With the texts swapped, "contacts.pdb" is taken as the user, so the aide complains about the
  // user and not about the file.
  const Case cases[] = {
      {"install for an unknown user", QLT_INSTALL_FAILED, PLT_UNKNOWN_USER,
       [](const std::string& f) { return QltDllInstallOneFile("Dan", f.c_str()); }},
      {"install a missing file", QLT_INSTALL_FAILED, PLT_UNREADABLE_FILE,
       [](const std::string& f) { return QltDllInstallOneFile("Ann", (f + ".gone").c_str()); }},
      {"withdraw what is not queued", QLT_REMOVE_FAILED, PLT_NOT_QUEUED,
       [](const std::string&) { return QltDllRemoveInstallFile("Ann", "contacts.pdb"); }},
      {"withdraw with the texts swapped", QLT_REMOVE_FAILED, PLT_UNKNOWN_USER,
       [](const std::string&) { return QltDllRemoveInstallFile("contacts.pdb", "Ann"); }},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.run(database), c.result) << c.what;
    EXPECT_EQ(QltDllLastError(), c.lastError) << c.what;
  }
  EXPECT_TRUE(aide.queued("Ann").empty());
}

// Only a count of exactly 0 stops an operation. This build gives a negative count, and the call
// must still go on to the aide.
TEST_F(InstallFile, ANegativeUserCountIsNotZero) {
  AideFolder aide({"Ann"}, AideBuild::withoutUserCount);
  use(aide);
  EXPECT_EQ(QltDllInstallOneFile("Ann", database.c_str()), 0);
  EXPECT_EQ(aide.queued("Ann"), Names{"contacts.pdb"});
  EXPECT_EQ(QltDllRemoveInstallFile("Ann", "contacts.pdb"), 0);
  EXPECT_TRUE(aide.queued("Ann").empty());
}

TEST_F(InstallFile, TheDesktopFolderFromTheDesktopKeyServesAsWell) {
  AideFolder aide({"Ann"});
  registry.setPath(kDesktopCoreKey, aide.folder());
  EXPECT_EQ(QltDllInstallOneFile("Ann", database.c_str()), 0);
  EXPECT_EQ(aide.queued("Ann"), Names{"contacts.pdb"});
}

// The source changes between the two calls, so the queued bytes show that the second call replaced
// the first copy.
TEST_F(InstallFile, QueuingTheSameNameAgainReplacesTheQueuedFile) {
  AideFolder aide({"Ann"});
  use(aide);
  ASSERT_EQ(QltDllInstallOneFile("Ann", database.c_str()), 0);
  quillet::test::writeFile(database, "newer bytes");
  ASSERT_EQ(QltDllInstallOneFile("Ann", database.c_str()), 0);
  EXPECT_EQ(readFile(aide.queuedFile("Ann", "contacts.pdb")), "newer bytes");
}

// Source and target are the same file here. Opening the target for writing before reading the
// source would empty it, so the content is checked as well as the result.
TEST_F(InstallFile, QueuingTheQueuedFileItselfKeepsIt) {
  AideFolder aide({"Ann"});
  use(aide);
  ASSERT_EQ(QltDllInstallOneFile("Ann", database.c_str()), 0);
  const std::string queued = aide.queuedFile("Ann", "contacts.pdb");
  EXPECT_EQ(QltDllInstallOneFile("Ann", queued.c_str()), 0);
  EXPECT_EQ(readFile(queued), "database bytes");
  EXPECT_EQ(aide.queued("Ann"), Names{"contacts.pdb"}) << "no copy is left beside it";
}

}  // namespace
