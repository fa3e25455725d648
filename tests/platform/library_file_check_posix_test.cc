// Files that the system's loader must never be handed: it maps a library's segments without
// looking at the file's length, and a page beyond the end kills the process when touched.
#include <gtest/gtest.h>

#include <string>

#include "platform/library.h"
#include "tests/support/aide_folder.h"
#include "tests/support/scratch_dir.h"

namespace {

using quillet::platform::Library;
using quillet::test::AideFolder;
using quillet::test::readFile;

// Writes each damaged content to a file and expects load to refuse it with a fitting reason. The
// cases start from a good library, so that the damage alone can be the cause.
TEST(LibraryFileCheck, DamagedOrForeignFilesAreRefusedWithTheirReason) {
  AideFolder aide;
  const std::string good = readFile(aide.aideFile());
  // The longest cut keeps 20000 bytes, which shortens the file only if it is larger than that.
  ASSERT_GT(good.size(), 20000u);
  const auto patched = [&good](std::size_t offset, char byte) {
    std::string bytes = good;
    bytes[offset] = byte;
    return bytes;
  };
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  // The patched offsets are fields of the ELF header: 4 is the word size, 5 the byte order, 16 the
  // file type and 18 the machine. Flipping a bit of the machine gives a different one wherever the
  // test runs. Forty bytes are fewer than even the 32-bit header's 52.
  const Case cases[] = {
      {"cut after 1000 bytes", good.substr(0, 1000), "cut short"},
      {"cut after 4096 bytes", good.substr(0, 4096), "cut short"},
      {"cut after 20000 bytes", good.substr(0, 20000), "cut short"},
      {"cut inside the header", good.substr(0, 40), "not an ELF file"},
      {"empty", "", "not an ELF file"},
      {"text", "not a library\n", "not an ELF file"},
      {"another word size", patched(4, good[4] == 2 ? 1 : 2), "another kind of machine"},
      {"another byte order", patched(5, good[5] == 1 ? 2 : 1), "another kind of machine"},
      {"another machine", patched(18, static_cast<char>(good[18] ^ 0x40)),
       "another kind of machine"},
      {"an object file", patched(16, 1), "no shared library"},
  };
  for (const Case& c : cases) {
    const std::string file = aide.path("Damaged.dll");
    quillet::test::writeFile(file, c.bytes);
    Library::Failure failure;
    EXPECT_FALSE(Library::load(file.c_str(), &failure).isLoaded()) << c.what;
    // A refused file is still there, so it must not be reported as missing.
    EXPECT_FALSE(failure.fileMissing) << c.what;
    EXPECT_NE(failure.reason.find(c.reason), std::string::npos) << c.what << ": " << failure.reason;
  }
}

}  // namespace
