/*
 * Places probe files in a scratch folder, puts that folder first on PATH and checks what
 * searchExecutablePath finds. The helpers turn its buffer and length into an optional string and
 * compare files by identity, so that the spelling of a path does not matter.
 */
#include "platform/search_path.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/scratch_dir.h"
#include "tests/support/test_environment.h"

namespace {

namespace fs = std::filesystem;
using quillet::platform::searchExecutablePath;
using quillet::test::FirstOnPath;
using quillet::test::ScratchDir;

// A name that nothing else on this machine carries.
constexpr char kName[] = "QUILLET-SEARCH-PROBE.DLL";

// The length leaves out the NUL, which must stand right after the text.
std::optional<std::string> search(const char* name) {
  std::array<char, 512> buffer{};
  const auto length = searchExecutablePath(name, buffer);
  if (!length) return std::nullopt;
  EXPECT_EQ(buffer[*length], '\0');
  return std::string(buffer.data(), *length);
}

// Nothing found counts as a different file, and so does an error while comparing.
bool sameFile(const std::optional<std::string>& found, const std::string& expected) {
  std::error_code error;
  return found && fs::equivalent(*found, expected, error);
}

TEST(SearchPath, FindsAFileInAFolderOfPath) {
  ScratchDir dir;
  const std::string file = dir.write(kName, "x");
  // Before the folder is on PATH the probe must not be found, or the test would prove nothing.
  EXPECT_EQ(search(kName), std::nullopt);
  FirstOnPath onPath(dir.root().string());
  const auto found = search(kName);
  EXPECT_TRUE(sameFile(found, file)) << found.value_or("(nothing)");
  EXPECT_TRUE(fs::path(*found).is_absolute());
}

TEST(SearchPath, MatchesTheNameWithoutRegardToCase) {
  ScratchDir dir;
  const std::string lower = dir.write("quillet-search-probe.dll", "x");
  // A decoy: asked for the name without extension, the search must choose neither this file nor
  // the .dll.
  dir.write("libquillet-search-probe.so", "x");
  FirstOnPath onPath(dir.root().string());
  EXPECT_TRUE(sameFile(search(kName), lower));
  EXPECT_EQ(search("QUILLET-SEARCH-PROBE"), std::nullopt) << "no extension is added";
}

TEST(SearchPath, APathThatDoesNotFitGivesNothing) {
  ScratchDir dir;
  dir.write(kName, "x");
  FirstOnPath onPath(dir.root().string());
  const auto found = search(kName);
  ASSERT_TRUE(found);
  // Room for the path and its NUL is just enough; one byte less gives nothing rather than a cut
  // path.
  std::string room(found->size() + 1, '#');
  EXPECT_EQ(searchExecutablePath(kName, std::span(room)), found->size());
  std::string tight(found->size(), '#');
  EXPECT_EQ(searchExecutablePath(kName, std::span(tight)), std::nullopt);
}

}  // namespace
