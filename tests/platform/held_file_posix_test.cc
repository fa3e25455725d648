// Reading back a file just written by name: only a regular file of the user's own is held, never
// what a link or another user's file at that name leads to, and what is held reads as itself.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/temporary_file.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using quillet::platform::holdOwnFile;

TEST(HeldOwnFile, OnlyARegularFileOfTheUsersOwnIsHeldAndReadAsItself) {
  quillet::test::ScratchDir dir;
  const std::string own = dir.write("own.pdb", "own bytes");
  const std::string other = dir.write("other.pdb", "another user's bytes");
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(other.c_str(), 65534, 65534), 0);
  }
  const std::string link = dir.path("link.pdb");
  fs::create_symlink(own, link);
  const std::string fifo = dir.path("fifo.pdb");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

  struct Case {
    std::string path;
    bool held;
  };
  const Case cases[] = {{own, true}, {link, false}, {fifo, false}, {dir.root().string(), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const quillet::platform::HeldFile held = holdOwnFile(c.path);
    EXPECT_EQ(held.file.isOpen(), c.held);
    if (c.held) {
      // The path reads the held file even once its name holds another.
      fs::rename(other, c.path);
      EXPECT_EQ(quillet::test::readFile(held.readPath), "own bytes");
    }
  }
  if (root) {
    EXPECT_FALSE(holdOwnFile(own).file.isOpen()) << "another user's file at the name";
  }
}

}  // namespace
