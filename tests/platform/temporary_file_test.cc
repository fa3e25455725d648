// The names of temporary files beside a target: too many to take beforehand, and a creator that
// tries another only while a name is taken.
#include "platform/temporary_file.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "platform/file.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using quillet::platform::createTemporaryBeside;
using quillet::platform::File;
using quillet::platform::temporaryName;

// Each name is "~q", twelve hex digits and ".tmp"; a thousand names are a thousand, and every
// one of the 48 bits takes both values among them, so none is fixed or counted up slowly.
TEST(TemporaryNames, CarryFortyEightRandomBits) {
  std::set<std::string> names;
  std::uint64_t ones = 0;
  std::uint64_t zeros = 0;
  for (int i = 0; i < 1000; ++i) {
    const std::string name = temporaryName();
    ASSERT_EQ(name.size(), 18u) << name;
    ASSERT_EQ(name.substr(0, 2), "~q") << name;
    ASSERT_EQ(name.substr(14), ".tmp") << name;
    const std::string digits = name.substr(2, 12);
    for (const char c : digits) {
      ASSERT_TRUE(std::isxdigit(static_cast<unsigned char>(c)) && !std::isupper(c)) << name;
    }
    const std::uint64_t bits = std::stoull(digits, nullptr, 16);
    ones |= bits;
    zeros |= ~bits;
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 1000u);
  EXPECT_EQ(ones & 0xFFFFFFFFFFFFull, 0xFFFFFFFFFFFFull);
  EXPECT_EQ(zeros & 0xFFFFFFFFFFFFull, 0xFFFFFFFFFFFFull);
}

// Where nothing can be created, the first failure ends the tries and its cause is the system's
// own, not a taken name.
TEST(TemporaryNames, AFolderThatCannotTakeFilesFailsAtOnceWithItsCause) {
  quillet::test::ScratchDir dir;
  const std::string target = (dir.root() / "missing" / "out.pdb").string();
  const quillet::platform::TemporaryFile made = createTemporaryBeside(target);
  EXPECT_FALSE(made.file.isOpen());
  EXPECT_TRUE(made.path.empty());
  EXPECT_FALSE(quillet::platform::lastFailureWasNameTaken());
  EXPECT_FALSE(quillet::platform::lastFailureText().empty());
  EXPECT_TRUE(fs::is_empty(dir.root()));
}

TEST(TemporaryNames, ATakenNameIsToldFromOtherFailures) {
  quillet::test::ScratchDir dir;
  const std::string taken = dir.write("taken", "x");
  EXPECT_FALSE(File::createNew(taken.c_str()).isOpen());
  EXPECT_TRUE(quillet::platform::lastFailureWasNameTaken());
  const quillet::platform::TemporaryFile made = createTemporaryBeside(taken);
  ASSERT_TRUE(made.file.isOpen());
  EXPECT_EQ(fs::path(made.path).parent_path(), dir.root());
}

}  // namespace
