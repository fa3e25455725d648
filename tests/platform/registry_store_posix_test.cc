// The file behind the current user's registry outside Windows: where it is and how it reads.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/registry.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/test_environment.h"

namespace {

using quillet::platform::readUserValue;
using quillet::test::ScopedEnvironmentVariable;
using quillet::test::ScratchDir;

// The section headers in the stores below name this same key; letter case does not matter, as one
// of the cases shows.
constexpr char kKey[] = "Software\\Corvane\\Quillet\\Core";

// The size given by readUserValue counts the NUL, so the last byte is at size - 1. An empty value
// has size 1 and comes back as "", while a missing one comes back as nullopt.
std::optional<std::string> pathValue() {
  std::array<char, 512> buffer{};
  const auto size = readUserValue(kKey, "Path", buffer);
  if (!size) return std::nullopt;
  EXPECT_EQ(buffer[*size - 1], '\0');
  return std::string(buffer.data());
}

// Points QUILLET_REGISTRY at a file in a scratch folder of the test's own. The file does not exist
// until storeWith writes it. The folder must stay declared before the variable, whose initializer
// asks it for the path.
class RegistryStore : public ::testing::Test {
 protected:
  std::string storeWith(const std::string& text) { return dir.write("registry.ini", text); }
  ScratchDir dir;
  ScopedEnvironmentVariable store{"QUILLET_REGISTRY", dir.path("registry.ini")};
};

TEST_F(RegistryStore, ReadsLinesOfTheStoreAsTheyAreMeant) {
  struct Case {
    const char* what;
    const char* text;
    std::optional<std::string> path;
  };
  // In the case with the key twice, the first section has no Path and the one under [X] belongs to
  // another key, so the search must go on to the second section, in lower case, and give /again.
  const Case cases[] = {
      {"plain", "[Software\\Corvane\\Quillet\\Core]\nPath=/opt/palm\n", "/opt/palm"},
      {"Windows line ends", "[Software\\Corvane\\Quillet\\Core]\r\nPath=/opt/palm\r\n",
       "/opt/palm"},
      {"blanks around names and values",
       "  [ Software\\Corvane\\Quillet\\Core ]  \n  Path  =  /opt/my palm  \n", "/opt/my palm"},
      {"comments and blank lines",
       "; user settings\n\n# more\n[Software\\Corvane\\Quillet\\Core]\n; Path=/no\nPath=/yes\n",
       "/yes"},
      {"the first of two values counts",
       "[Software\\Corvane\\Quillet\\Core]\nPath=/first\nPath=/second\n", "/first"},
      {"a value under another key does not count",
       "[Software\\Corvane\\Quillet]\nPath=/parent\n[Software\\Other]\nPath=/other\n",
       std::nullopt},
      {"the key may appear twice",
       "[Software\\Corvane\\Quillet\\Core]\nOther=1\n[X]\nPath=/x\n"
       "[software\\corvane\\quillet\\core]\nPath=/again\n",
       "/again"},
      {"a value before any key belongs to none", "Path=/nowhere\n", std::nullopt},
      {"a line without = is ignored", "[Software\\Corvane\\Quillet\\Core]\nPath\nPath=/p\n", "/p"},
      {"an empty value", "[Software\\Corvane\\Quillet\\Core]\nPath=\n", ""},
      {"no line end at the end", "[Software\\Corvane\\Quillet\\Core]\nPath=/last", "/last"},
      {"values keep = signs", "[Software\\Corvane\\Quillet\\Core]\nPath=/a=b\n", "/a=b"},
  };
  for (const Case& c : cases) {
    // Every case rewrites the same file, so a store that was read once and kept would give an
    // earlier case's value.
    storeWith(c.text);
    EXPECT_EQ(pathValue(), c.path) << c.what;
  }
}

// The fixture names a store but nothing has written it, which must read as no value rather than as
// an error.
TEST_F(RegistryStore, AMissingStoreHasNoValues) { EXPECT_EQ(pathValue(), std::nullopt); }

// Each candidate store holds a different value, so the value read tells which file was chosen. The
// one directly in the home folder is empty and would give nothing.
TEST(RegistryStoreLocation, DefaultsToTheUsersConfigurationFolder) {
  ScratchDir home;
  home.write("registry.ini", "");
  std::filesystem::create_directories(home.root() / ".config" / "quillet");
  std::filesystem::create_directories(home.root() / "xdg" / "quillet");
  home.write(".config/quillet/registry.ini",
             "[Software\\Corvane\\Quillet\\Core]\nPath=/from/home\n");
  home.write("xdg/quillet/registry.ini", "[Software\\Corvane\\Quillet\\Core]\nPath=/from/xdg\n");

  // QUILLET_REGISTRY must be unset here, since the default places count only without it.
  ScopedEnvironmentVariable noStore("QUILLET_REGISTRY", std::nullopt);
  ScopedEnvironmentVariable homeFolder("HOME", home.root().string());
  {
    ScopedEnvironmentVariable noConfig("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(pathValue(), "/from/home");
  }
  {
    // HOME is still set, so this shows that XDG_CONFIG_HOME goes before it.
    ScopedEnvironmentVariable config("XDG_CONFIG_HOME", home.path("xdg"));
    EXPECT_EQ(pathValue(), "/from/xdg");
  }
  {
    ScopedEnvironmentVariable emptyStore("QUILLET_REGISTRY", "");
    ScopedEnvironmentVariable config("XDG_CONFIG_HOME", "");
    EXPECT_EQ(pathValue(), "/from/home") << "empty variables count as unset";
  }
}

TEST_F(RegistryStore, OnlyARegularFileOfAtMostOneMebibyteIsRead) {
  const std::string value = "[Software\\Corvane\\Quillet\\Core]\nPath=/opt/palm\n";
  // Fills the store up to exactly 1048576 bytes. The text before ends its line, so the semicolons
  // form a comment line and leave the value as it was.
  std::string full = value + std::string(1024 * 1024 - value.size(), ';');
  storeWith(full);
  EXPECT_EQ(pathValue(), "/opt/palm") << "1 MiB is read";
  // One byte more and nothing is read, not even the value at the very start.
  storeWith(full + ";");
  EXPECT_EQ(pathValue(), std::nullopt);

  std::filesystem::remove(dir.path("registry.ini"));
  // Opening a FIFO to read normally waits for a writer, and none ever comes here, so a plain open
  // would hang the test.
  ASSERT_EQ(::mkfifo(dir.path("registry.ini").c_str(), 0600), 0);
  EXPECT_EQ(pathValue(), std::nullopt) << "a FIFO is not waited on";
  std::filesystem::remove(dir.path("registry.ini"));
  // The device gives zeros without end, so reading until the end of the file would never finish.
  std::filesystem::create_symlink("/dev/zero", dir.path("registry.ini"));
  EXPECT_EQ(pathValue(), std::nullopt) << "a device is not read";
}

// An empty problem means that the store can be read; otherwise it says why there are no values.
// The store is looked at anew on each call, as the file changes between them.
TEST_F(RegistryStore, TellsWhichFileItReadsAndWhyItGivesNoValues) {
  const quillet::platform::RegistryStore missing = quillet::platform::userRegistryStore();
  EXPECT_EQ(missing.place, dir.path("registry.ini"));
  EXPECT_EQ(missing.namedBy, "QUILLET_REGISTRY");
  EXPECT_EQ(missing.problem, "it does not exist");
  storeWith("");
  EXPECT_EQ(quillet::platform::userRegistryStore().problem, "");
  storeWith(std::string(1024 * 1024 + 1, ';'));
  EXPECT_EQ(quillet::platform::userRegistryStore().problem,
            "it holds more than 1 MiB, the most read");
  std::filesystem::remove(dir.path("registry.ini"));
  std::filesystem::create_symlink("/dev/zero", dir.path("registry.ini"));
  EXPECT_NE(quillet::platform::userRegistryStore().problem.find("not a regular file"),
            std::string::npos);

  // With all three variables unset no place is left to look in, so the place is empty and the
  // problem has to name the variable that would set one.
  ScopedEnvironmentVariable noStore("QUILLET_REGISTRY", std::nullopt);
  ScopedEnvironmentVariable noConfig("XDG_CONFIG_HOME", std::nullopt);
  ScopedEnvironmentVariable noHome("HOME", std::nullopt);
  const quillet::platform::RegistryStore none = quillet::platform::userRegistryStore();
  EXPECT_EQ(none.place, "");
  EXPECT_NE(none.problem.find("QUILLET_REGISTRY"), std::string::npos);
}

}  // namespace
