#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/library_file.h"
#include "tests/support/scratch_dir.h"

namespace quillet::platform {
namespace {

namespace fs = std::filesystem;

// What a row expects of the name the library is given.
enum class Expect {
  kItself,       // the path in the code page: exactly `ansi`
  kShortFile,    // an ASCII short name that opens the file
  kShortFolder,  // an ASCII short name of the folder, then the file's own name `ansi`
  kMissing,
  kNewNameOutside,
};

struct Row {
  const char* name;  // UTF-8, inside the scratch folder
  FileUse use;
  Expect expect;
  const char* ansi = "";  // code page 1252
};

// Fixtures: plain.csv, café.csv, łódź.csv, 東京.csv, 大阪\list.csv, each holding its own name.
const Row kRows[] = {
    {"plain.csv", FileUse::kRead, Expect::kItself, "plain.csv"},
    {"café.csv", FileUse::kRead, Expect::kItself, "caf\xE9.csv"},
    // "ł" and "ź" have only look-alikes in 1252 ("l", "z"), which would name another file.
    {"łódź.csv", FileUse::kRead, Expect::kShortFile},
    {"東京.csv", FileUse::kRead, Expect::kShortFile},
    {"大阪\\list.csv", FileUse::kRead, Expect::kShortFile},
    {"大阪/list.csv", FileUse::kRead, Expect::kShortFile},
    {"無.csv", FileUse::kRead, Expect::kMissing},
    {"無\\list.csv", FileUse::kRead, Expect::kMissing},
    {"café.pdb", FileUse::kWrite, Expect::kItself, "caf\xE9.pdb"},
    {"大阪\\new.pdb", FileUse::kWrite, Expect::kShortFolder, "\\new.pdb"},
    {"大阪/né.pdb", FileUse::kWrite, Expect::kShortFolder, "/n\xE9.pdb"},
    // Written through a short name, a file would get that name: its own must fit.
    {"東京.pdb", FileUse::kWrite, Expect::kNewNameOutside},
    {"東京.csv", FileUse::kWrite, Expect::kNewNameOutside},
    {"大阪\\東京.pdb", FileUse::kWrite, Expect::kNewNameOutside},
    {"無\\new.pdb", FileUse::kWrite, Expect::kMissing},
};

fs::path pathOf(std::string_view utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

bool isAscii(const std::string& text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// The content of a file opened by its 8-bit name, as the library opens it.
std::string contentByAnsiName(const std::string& name) {
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) return "(cannot open)";
  char buffer[64];
  const std::size_t size = std::fread(buffer, 1, sizeof buffer, file);
  std::fclose(file);
  return std::string(buffer, size);
}

TEST(LibraryFile, NamesOutsideTheCodePageAreReachedThroughShortNames) {
  ASSERT_EQ(ansiCodePage(), 1252u) << "the table's expectations are for code page 1252";
  test::ScratchDir scratch;
  const fs::path root = scratch.root();
  fs::create_directory(root / pathOf("大阪"));
  for (const char* name : {"plain.csv", "café.csv", "łódź.csv", "東京.csv", "大阪\\list.csv"}) {
    std::ofstream(root / pathOf(name), std::ios::binary) << utf8(pathOf(name).filename());
  }

  for (const Row& row : kRows) {
    const fs::path path = root / pathOf(row.name);
    const LibraryFile file = libraryFile(utf8(path), row.use);
    const std::string rootAnsi = root.string();  // the scratch folder's name is plain ASCII
    SCOPED_TRACE(utf8(path) + " gave \"" + file.path + "\"");
    switch (row.expect) {
      case Expect::kItself:
        EXPECT_EQ(file.fit, FileNameFit::kFits);
        EXPECT_EQ(file.path, rootAnsi + "\\" + row.ansi);
        break;
      case Expect::kShortFile:
        EXPECT_EQ(file.fit, FileNameFit::kFits);
        EXPECT_TRUE(isAscii(file.path));
        EXPECT_EQ(contentByAnsiName(file.path), utf8(path.filename()));
        break;
      case Expect::kShortFolder: {
        EXPECT_EQ(file.fit, FileNameFit::kFits);
        const std::string ending = row.ansi;
        ASSERT_GT(file.path.size(), ending.size());
        EXPECT_EQ(file.path.substr(file.path.size() - ending.size()), ending);
        const std::string folder = file.path.substr(0, file.path.size() - ending.size());
        EXPECT_TRUE(isAscii(folder));
        EXPECT_EQ(contentByAnsiName(folder + "\\list.csv"), "list.csv");
        break;
      }
      case Expect::kMissing:
        EXPECT_EQ(file.fit, FileNameFit::kMissing);
        break;
      case Expect::kNewNameOutside:
        EXPECT_EQ(file.fit, FileNameFit::kNewNameOutsideCodePage);
        break;
    }
  }
}

TEST(LibraryFile, RelativeNamesStayRelative) {
  test::ScratchDir scratch;
  std::ofstream(scratch.root() / pathOf("東京.csv")) << "x";
  const fs::path before = fs::current_path();
  fs::current_path(scratch.root());
  const LibraryFile existing = libraryFile("東京.csv", FileUse::kRead);
  const LibraryFile plain = libraryFile("plain.pdb", FileUse::kWrite);
  fs::current_path(before);
  EXPECT_EQ(existing.fit, FileNameFit::kFits);
  EXPECT_EQ(existing.path.find('\\'), std::string::npos) << existing.path;
  EXPECT_EQ(plain.path, "plain.pdb");
}

// A text goes to the code page only when each character has its own there, and comes back
// from it in UTF-8.
TEST(LibraryText, GoesToTheCodePageExactlyAndComesBackInUtf8) {
  struct Case {
    const char* utf8;
    std::optional<std::string> exact;
  };
  const Case cases[] = {{"Caf\u00e9", "Caf\xE9"},
                        {"", ""},
                        {"\u6771\u4eac", std::nullopt},
                        {"a\u0141b", std::nullopt}};
  for (const Case& c : cases) {
    EXPECT_EQ(exactLibraryText(c.utf8), c.exact) << c.utf8;
    if (c.exact) {
      EXPECT_EQ(utf8OfLibraryText(*c.exact), c.utf8);
    }
  }
}

}  // namespace
}  // namespace quillet::platform
