// Our aide's queue against links and special files inside its folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "api/quillet.h"
#include "own_aide/inst_aide.h"
#include "tests/support/aide_folder.h"
#include "tests/support/desktop_fixture.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using quillet::test::AideFolder;
using quillet::test::kOwnCoreKey;
using quillet::test::readFile;
using quillet::test::ScratchDir;

// stat follows links, so this is the inode of the file a path leads to, or 0 when none is found
// there.
ino_t inodeOf(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

class InstallQueuePosix : public quillet::test::DesktopTest {
 protected:
  InstallQueuePosix() { registry.setPath(kOwnCoreKey, aide.folder()); }

  AideFolder aide{{"Ann", "Bob"}};
  ScratchDir outside;
  // Members are initialised in the order they are declared, so this one has to stay below outside,
  // which it writes into.
  const std::string database = outside.write("v.pdb", "database bytes");
};

TEST_F(InstallQueuePosix, TheQueuedFileUnderAnyOfItsNamesStaysTheSameFile) {
  ASSERT_EQ(QltDllInstallOneFile("Ann", database.c_str()), 0);
  const std::string queued = aide.queuedFile("Ann", "v.pdb");
  const ino_t inode = inodeOf(queued);
  // The second name is a hard link that also ends in v.pdb, so it stands for the same place in the
  // queue although its path differs; only the file's identity shows that source and target are
  // one.
  const std::string otherName = outside.path("other") + "/v.pdb";
  fs::create_directories(outside.path("other"));
  ASSERT_EQ(::link(queued.c_str(), otherName.c_str()), 0);
  for (const std::string& given : {queued, otherName}) {
    EXPECT_EQ(QltDllInstallOneFile("Ann", given.c_str()), 0) << given;
    EXPECT_EQ(readFile(queued), "database bytes") << given;
    EXPECT_EQ(inodeOf(queued), inode) << given << ": left in place, not copied";
  }
}

TEST_F(InstallQueuePosix, ALinkInTheQueueIsReplacedNotWrittenThrough) {
  const std::string victim = outside.write("victim", "keep me");
  fs::create_directories(fs::path(aide.folder()) / "Ann" / "Install");
  fs::create_symlink(victim, aide.queuedFile("Ann", "v.pdb"));
  EXPECT_EQ(QltDllInstallOneFile("Ann", database.c_str()), 0);
  EXPECT_EQ(readFile(victim), "keep me");
  EXPECT_FALSE(fs::is_symlink(aide.queuedFile("Ann", "v.pdb")));
  EXPECT_EQ(readFile(aide.queuedFile("Ann", "v.pdb")), "database bytes");

  // The install left a regular file under this name, and create_symlink fails on a name that
  // exists.
  fs::remove(aide.queuedFile("Ann", "v.pdb"));
  fs::create_symlink(victim, aide.queuedFile("Ann", "v.pdb"));
  EXPECT_EQ(QltDllRemoveInstallFile("Ann", "v.pdb"), 0);
  // symlink_status looks at the name itself; a plain exists would follow the link and miss one
  // left dangling.
  EXPECT_FALSE(fs::exists(fs::symlink_status(aide.queuedFile("Ann", "v.pdb"))));
  EXPECT_EQ(readFile(victim), "keep me") << "the link goes, what it names stays";
}

TEST_F(InstallQueuePosix, AUserFolderOrQueueThatIsALinkIsRefused) {
  // Both links lead to this one real, empty Install folder, so a single check at the end covers
  // both users, and the refusals cannot come from a missing target.
  fs::create_directories(outside.root() / "elsewhere" / "Install");
  // Bob's folder is a link; Ann's folder is real, her queue folder a link.
  fs::create_directory_symlink(outside.root() / "elsewhere", fs::path(aide.folder()) / "Bob");
  fs::create_directories(fs::path(aide.folder()) / "Ann");
  fs::create_directory_symlink(outside.root() / "elsewhere" / "Install",
                               fs::path(aide.folder()) / "Ann" / "Install");
  for (const char* user : {"Ann", "Bob"}) {
    EXPECT_EQ(QltDllInstallOneFile(user, database.c_str()), QLT_INSTALL_FAILED) << user;
    EXPECT_EQ(QltDllLastError(), PLT_QUEUE_FAILED) << user;
    EXPECT_EQ(QltDllRemoveInstallFile(user, "v.pdb"), QLT_REMOVE_FAILED) << user;
  }
  EXPECT_TRUE(fs::is_empty(outside.root() / "elsewhere" / "Install"));
}

// Another user who may write the aide's folder swaps Ann's folder with a link to a folder of the
// victim's, again and again, while the victim withdraws and queues files for Ann: the user's
// folder is opened once, without following links, and the queue reached from it, so no file
// outside the aide's folder is ever removed or written, however the swaps fall.
TEST_F(InstallQueuePosix, AUserFolderSwappedForALinkMeanwhileReachesNothingOutside) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to swap folders as another user";
  const fs::path folder = aide.folder();
  fs::permissions(folder, fs::perms::all);
  fs::create_directories(folder / "Ann" / "Install");
  fs::create_directories(outside.root() / "victim" / "Install");
  const std::string victimFile = (outside.root() / "victim" / "Install" / "v.pdb").string();
  quillet::test::writeFile(victimFile, "keep me");
  fs::create_directory_symlink(outside.root() / "victim", folder / "swap");
  const std::string ann = (folder / "Ann").string();
  const std::string swap = (folder / "swap").string();
  // Tries the exchange once before relying on it. RENAME_EXCHANGE swaps two names in one step, so
  // Ann is at each moment either the real folder or the link. This first swap leaves the link at
  // Ann, and the child's loop goes on from there.
  if (::syscall(SYS_renameat2, AT_FDCWD, ann.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE) !=
      0) {
    GTEST_SKIP() << "this file system cannot exchange two names";
  }

  const pid_t swapper = fork();
  if (swapper == 0) {
    // The group goes first: once the user id is given up, the process may no longer change its
    // group. _exit ends the child without running the exit handlers it shares with the test
    // program.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
    for (;;)
      ::syscall(SYS_renameat2, AT_FDCWD, ann.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE);
  }
  int withdrawn = 0;
  for (int i = 0; i < 2000; ++i) {
    // A result of 0 means the call reached Ann's real queue and took the file out. The install
    // below puts one back for the next round; its result is ignored, since it depends on where the
    // swap stands.
    if (QltDllRemoveInstallFile("Ann", "v.pdb") == 0) ++withdrawn;
    QltDllInstallOneFile("Ann", database.c_str());
  }
  // The child's loop has no end of its own. After waitpid no swap can be under way while the
  // folders are read.
  kill(swapper, SIGKILL);
  waitpid(swapper, nullptr, 0);

  EXPECT_EQ(readFile(victimFile), "keep me");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(outside.root() / "victim" / "Install")) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"v.pdb"}) << "nothing written beside it";
  // Without one success the checks above would also hold if each call had simply been refused, and
  // would prove nothing about the swaps.
  EXPECT_GT(withdrawn, 0) << "the swaps left Ann's own queue no chance";
}

// A FIFO would hang a reader that waits for its writer; a device would never end.
TEST_F(InstallQueuePosix, AUsersFileThatIsNoRegularFileListsNobody) {
  const std::string users = aide.path("users.txt");
  fs::remove(users);
  ASSERT_EQ(::mkfifo(users.c_str(), 0600), 0);
  char buffer[64];
  EXPECT_EQ(QltGetPalmUsers(buffer, sizeof buffer), 0) << "a FIFO";
  fs::remove(users);
  fs::create_symlink("/dev/zero", users);
  EXPECT_EQ(QltGetPalmUsers(buffer, sizeof buffer), 0) << "a link to a device";
  fs::remove(users);
  // The target is a regular file with a proper name in it, so following the link would give 1; the
  // 0 shows that the link itself is refused.
  fs::create_symlink(outside.write("names", "Ann\n"), users);
  EXPECT_EQ(QltGetPalmUsers(buffer, sizeof buffer), 0) << "a link to a file";
}

}  // namespace
