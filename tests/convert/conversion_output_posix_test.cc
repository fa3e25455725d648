// How the output replaces an older file on POSIX: writes that fail part-way, symbolic links and
// names that lead to a device, permissions, files or folders the converting user may not write, and
// other users who may write the output's folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "api/quillet.h"
#include "platform/file.h"
#include "platform/temporary_file.h"
#include "tests/convert/conversion_fixture.h"
#include "tests/convert/output_faults.h"
#include "tests/support/posix_faults.h"

namespace {

namespace fs = std::filesystem;
using quillet::platform::File;
using quillet::test::filesIn;
using quillet::test::FileSizeLimit;
using quillet::test::kOldDatabase;
using quillet::test::readFile;
using quillet::test::setSlot;
using quillet::test::writeFile;

using ConversionOutputPosix = quillet::test::OutputFaultTest;

TEST_F(ConversionOutputPosix, AWriteThatFailsPartWayLeavesTheOlderDatabaseAndNoTemporaryFile) {
  expectPartWayFailuresToLeaveTheOlderDatabase([&](std::uint64_t limit, int32_t job) {
    FileSizeLimit lowered(static_cast<rlim_t>(limit));
    return QltDllConv(job, &options);
  });
}

TEST_F(ConversionOutputPosix, ASymbolicLinkIsFollowedAndStays) {
  quillet::test::ScratchDir elsewhere;
  const std::string real = elsewhere.write("real.pdb", kOldDatabase);
  fs::create_symlink(real, outputPath);
  ASSERT_EQ(convert("a\r\n"), 0);
  EXPECT_TRUE(fs::is_symlink(outputPath));
  EXPECT_EQ(fs::read_symlink(outputPath), real);
  quillet::test::ExpectedConversion e;
  e.labels = {"Field01"};
  e.rows = {{"a"}};
  EXPECT_EQ(readFile(real), quillet::test::expectedBytes(e));
  EXPECT_EQ(filesIn(elsewhere.root()), std::vector<std::string>{"real.pdb"});
  EXPECT_EQ(filesIn(dir.root()), (std::vector<std::string>{"out.pdb", "source.csv"}));
}

TEST_F(ConversionOutputPosix, ALinkThatNamesNothingIsLeftAlone) {
  fs::create_symlink(dir.path("missing/real.pdb"), outputPath);
  EXPECT_EQ(convert("a\r\n"), QLT_CONV_OUTPUT);
  EXPECT_TRUE(fs::is_symlink(outputPath));
  EXPECT_EQ(filesIn(dir.root()), (std::vector<std::string>{"out.pdb", "source.csv"}));
}

TEST_F(ConversionOutputPosix, ANameThatLeadsToADeviceIsLeftAloneAndGivesMinus6) {
  ASSERT_EQ(symlink("/dev/full", outputPath.c_str()), 0);
  EXPECT_EQ(convert("a,b\r\n"), QLT_CONV_OUTPUT);
  EXPECT_EQ(fs::read_symlink(outputPath), "/dev/full");
  EXPECT_EQ(filesIn(dir.root()), (std::vector<std::string>{"out.pdb", "source.csv"}));
}

TEST_F(ConversionOutputPosix, TheReplacedFileGivesItsPermissionBitsOnly) {
  struct Case {
    mode_t old;
    mode_t expected;
  };
  const Case cases[] = {
      {0640, 0640}, {0600, 0600}, {0777, 0777}, {04755, 0755}, {02750, 0750}, {01666, 0666},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.old);
    writeFile(outputPath, kOldDatabase);
    ASSERT_EQ(chmod(outputPath.c_str(), c.old), 0);
    ASSERT_EQ(convert("a\r\n"), 0);
    struct stat after;
    ASSERT_EQ(stat(outputPath.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, c.expected);
    EXPECT_NE(readFile(outputPath), kOldDatabase);
  }
}

TEST_F(ConversionOutputPosix, ANewFileGetsThePermissionsOfAnyNewFile) {
  const mode_t saved = umask(027);
  const int32_t status = convert("a\r\n");
  umask(saved);
  ASSERT_EQ(status, 0);
  struct stat after;
  ASSERT_EQ(stat(outputPath.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
}

// A source that takes a while to write out, so that other programs can look in meanwhile.
std::string largeSource() {
  std::string source;
  for (int i = 0; i < 60000; ++i) source += "a field,another field,and a third\r\n";
  return source;
}

// The named way of making the new file, as on file systems that refuse unnamed ones.
File createNamed(const char* path) { return File::createNew(path); }

TEST_F(ConversionOutputPosix, NoOtherUserCanOpenTheNewFileWhileItIsWritten) {
  const std::string source = largeSource();
  const quillet::platform::NewFileCreator creators[] = {nullptr, createNamed};
  for (const quillet::platform::NewFileCreator creator : creators) {
    SCOPED_TRACE(creator == nullptr ? "unnamed" : "named");
    writeFile(outputPath, kOldDatabase);
    ASSERT_EQ(chmod(outputPath.c_str(), 0600), 0);
    const int32_t job = prepare(source);
    // Watches the folder and looks at each file that appears in it while the conversion runs.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, dir.root().c_str(), IN_CREATE | IN_MOVED_TO), 0);
    std::atomic<bool> done{false};
    std::vector<std::string> seen;
    std::thread watcher([&] {
      alignas(inotify_event) char events[4096];
      pollfd wait{watch, POLLIN, 0};
      // Once the conversion is done, the events still queued are read before it stops.
      for (;;) {
        const bool finishing = done;
        if (poll(&wait, 1, finishing ? 0 : 10) <= 0) {
          if (finishing) break;
          continue;
        }
        const ssize_t got = read(watch, events, sizeof events);
        for (ssize_t at = 0; at < got;) {
          const auto* event = reinterpret_cast<const inotify_event*>(events + at);
          struct stat file;
          if (event->len > 0 && fstatat(AT_FDCWD, (dir.root() / event->name).c_str(), &file,
                                        AT_SYMLINK_NOFOLLOW) == 0) {
            char line[300];
            std::snprintf(line, sizeof line, "%s %o", event->name, file.st_mode & 07777);
            seen.push_back(line);
          }
          at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
      }
    });
    const quillet::platform::NewFileCreator previous =
        quillet::platform::setNewFileCreator(creator);
    const int32_t status = QltDllConv(job, &options);
    quillet::platform::setNewFileCreator(previous);
    done = true;
    watcher.join();
    close(watch);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(seen.empty()) << "the finished file arrives at the target's name at least";
    for (const std::string& entry : seen) {
      EXPECT_EQ(entry.substr(entry.size() - 4), " 600") << entry;
    }
  }
}

// Plays another user who may write the output's folder: once the new file is made, it is
// renamed away and a link to someone else's file put at its name.
std::string victimPath;
File createThenSwap(const char* path) {
  File made = File::createNew(path);
  std::filesystem::rename(path, std::string(path) + ".moved");
  std::filesystem::create_symlink(victimPath, path);
  return made;
}

TEST_F(ConversionOutputPosix, ANewFileSwappedForALinkNeverTakesTheTargetsPlace) {
  quillet::test::ScratchDir elsewhere;
  victimPath = elsewhere.write("victim", "someone else's");
  ASSERT_EQ(chmod(victimPath.c_str(), 0600), 0);
  writeFile(outputPath, kOldDatabase);
  ASSERT_EQ(chmod(outputPath.c_str(), 0666), 0);
  const quillet::platform::NewFileCreator previous =
      quillet::platform::setNewFileCreator(createThenSwap);
  const int32_t status = convert("a\r\n");
  quillet::platform::setNewFileCreator(previous);
  EXPECT_EQ(status, QLT_CONV_OUTPUT);
  EXPECT_FALSE(fs::is_symlink(outputPath));
  EXPECT_EQ(readFile(outputPath), kOldDatabase);
  struct stat victim;
  ASSERT_EQ(stat(victimPath.c_str(), &victim), 0);
  EXPECT_EQ(victim.st_mode & 07777, 0600u) << "the link is never followed";
  EXPECT_EQ(readFile(victimPath), "someone else's");
}

TEST_F(ConversionOutputPosix, AFileTheDiskCannotConfirmGivesMinus6AndLeavesTheOlderDatabase) {
  writeFile(outputPath, kOldDatabase);
  const int32_t job = prepare("a\r\n");
  const int32_t status = quillet::test::runInChild(
      [&] { return quillet::test::failDiskSyncs() ? QltDllConv(job, &options) : -100; });
  if (status == -100) GTEST_SKIP() << "syncs cannot be made to fail here";
  EXPECT_EQ(status, QLT_CONV_OUTPUT);
  EXPECT_EQ(readFile(outputPath), kOldDatabase);
  EXPECT_EQ(filesIn(dir.root()), (std::vector<std::string>{"out.pdb", "source.csv"}));
}

TEST_F(ConversionOutputPosix, AWriteBeyondTheFileSizeLimitNeverEndsTheProgram) {
  // SIGXFSZ keeps its default action, which ends a program that writes beyond the limit.
  writeFile(outputPath, kOldDatabase);
  const int32_t job = prepare(largeSource());
  const int32_t status = quillet::test::runInChild(
      [&] { return quillet::test::lowerFileSizeLimit(100000) ? QltDllConv(job, &options) : -100; });
  EXPECT_EQ(status, QLT_CONV_OUTPUT);
  EXPECT_EQ(readFile(outputPath), kOldDatabase);
  EXPECT_EQ(filesIn(dir.root()), (std::vector<std::string>{"out.pdb", "source.csv"}));
}

// In a folder that others may write, sticky or not, a link at the output's name is followed
// only when it belongs to the converting user, to root or to the folder's owner: anyone else
// there could have planted it to have the database replace a file of the user's elsewhere.
TEST_F(ConversionOutputPosix, InAFolderOthersMayWriteOnlyLinksOfTheUserRootOrTheOwnerAreFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to plant a link as another user";
  constexpr uid_t kOther = 65534;
  struct Case {
    const char* what;
    mode_t folderMode;
    uid_t folderOwner;
    uid_t linkOwner;
    bool followed;
  };
  const Case cases[] = {
      {"another user's link, sticky world-writable folder", 01777, 0, kOther, false},
      {"another user's link, world-writable folder", 0777, 0, kOther, false},
      {"another user's link, group-writable folder", 0770, 0, kOther, false},
      {"another user's link, a folder only its owner writes", 0755, 0, kOther, true},
      {"the user's own link, sticky world-writable folder", 01777, 0, 0, true},
      {"the user's own link, world-writable folder", 0777, 0, 0, true},
      {"the folder owner's link, world-writable folder", 0777, kOther, kOther, true},
  };
  fs::permissions(dir.root(), fs::perms::all);
  quillet::test::ScratchDir elsewhere;
  const std::string victim = elsewhere.write("victim", kOldDatabase);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path shared = dir.root() / "shared";
    fs::remove_all(shared);
    fs::create_directory(shared);
    ASSERT_EQ(chown(shared.c_str(), c.folderOwner, c.folderOwner), 0);
    ASSERT_EQ(chmod(shared.c_str(), c.folderMode), 0);
    const std::string planted = (shared / "out.pdb").string();
    writeFile(victim, kOldDatabase);
    ASSERT_EQ(symlink(victim.c_str(), planted.c_str()), 0);
    ASSERT_EQ(lchown(planted.c_str(), c.linkOwner, c.linkOwner), 0);
    setSlot(options.outputPath, planted);
    if (c.followed) {
      EXPECT_EQ(convert("a\r\n"), 0);
      EXPECT_NE(readFile(victim), kOldDatabase);
    } else {
      EXPECT_EQ(convert("a\r\n"), QLT_CONV_OUTPUT);
      EXPECT_EQ(readFile(victim), kOldDatabase);
      EXPECT_EQ(fs::read_symlink(planted), victim);
    }
    EXPECT_EQ(filesIn(shared), std::vector<std::string>{"out.pdb"});
  }
}

// A file that another user left at the output's name lends the new database none of its
// permission bits: it gets the mode of any new file, as the user's mask says.
TEST_F(ConversionOutputPosix, AnotherUsersFileAtTheOutputLendsNoPermissionBits) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to leave a file as another user";
  fs::permissions(dir.root(), fs::perms::all);
  writeFile(outputPath, kOldDatabase);
  ASSERT_EQ(chown(outputPath.c_str(), 65534, 65534), 0);
  ASSERT_EQ(chmod(outputPath.c_str(), 0666), 0);
  const mode_t saved = umask(077);
  const int32_t status = convert("a\r\n");
  umask(saved);
  ASSERT_EQ(status, 0);
  struct stat after;
  ASSERT_EQ(stat(outputPath.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 07777, 0600u);
  EXPECT_EQ(after.st_uid, 0u);
}

// Converts source in a child process as a user without special rights; gives its result.
int32_t convertUnprivileged(const std::string& source, ConversionOptions& options) {
  return quillet::test::runUnprivileged([&] {
    QltDllReset(0);
    return QltDllConv(QltDllPrep(source.c_str()), &options);
  });
}

TEST_F(ConversionOutputPosix, AReadOnlyTargetOrFolderGivesMinus6AndStays) {
  const std::string source = dir.write("source.csv", "a\r\n");
  fs::permissions(dir.root(), fs::perms::all);  // anyone may create files here
  ASSERT_EQ(chmod(source.c_str(), 0644), 0);
  fs::create_directories(dir.root() / "locked");
  struct Case {
    const char* what;
    const char* target;
    bool older;  // an older database stands in the target's place, with mode file
    mode_t file;
    int32_t expected;
  };
  const Case cases[] = {
      {"read-only file", "out.pdb", true, 0444, QLT_CONV_OUTPUT},
      {"writable file in a writable folder", "out.pdb", true, 0666, 0},
      {"read-only folder", "locked/out.pdb", false, 0, QLT_CONV_OUTPUT},
  };
  // The folder itself is open to everyone: only the file stands in the way. The locked folder
  // is open to nobody but its owner.
  ASSERT_EQ(chmod(dir.path("locked").c_str(), 0555), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string target = dir.path(c.target);
    const fs::path folder = fs::path(target).parent_path();
    if (c.older) {
      if (fs::exists(target)) {
        ASSERT_EQ(chmod(target.c_str(), 0644), 0);  // as the row before left it
      }
      writeFile(target, kOldDatabase);
      ASSERT_EQ(chmod(target.c_str(), c.file), 0);
    }
    const std::vector<std::string> before = filesIn(folder);
    setSlot(options.outputPath, target);
    EXPECT_EQ(convertUnprivileged(source, options), c.expected);
    EXPECT_EQ(filesIn(folder), before) << "no temporary file is left";
    if (c.older) {
      EXPECT_EQ(readFile(target) == kOldDatabase, c.expected != 0);
      struct stat file;
      ASSERT_EQ(stat(target.c_str(), &file), 0);
      // A refused file keeps its permissions; the older database, root's, lends the new one
      // none of its bits, which get the converting user's mask.
      const mode_t mask = umask(0);
      umask(mask);
      EXPECT_EQ(file.st_mode & 07777, c.expected != 0 ? c.file : 0666 & ~mask);
    }
  }
}

}  // namespace
