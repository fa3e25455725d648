/*
 * Lays out a scratch folder with a copy of one aide build and a users file, then lets a test steer
 * the aide through small text files and look at what it queued. The paths hang off dir_, whose
 * ScratchDir removes the folder with the holder.
 */
#include "tests/support/aide_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace quillet::test {
namespace fs = std::filesystem;
namespace {

// QUILLET_TEST_BUILD_DIR is the top of the build tree, where the aide and its variants are.
fs::path builtAide(AideBuild build) {
  const fs::path top(QUILLET_TEST_BUILD_DIR);
  switch (build) {
    case AideBuild::standard:
      return top / "InstAide.dll";
    case AideBuild::withoutGetPath:
      return top / "aide-variants" / "no-get-path" / "InstAide.dll";
    case AideBuild::withoutUserCount:
      return top / "aide-variants" / "no-user-count" / "InstAide.dll";
    case AideBuild::unterminatedTexts:
      return top / "aide-variants" / "unterminated" / "InstAide.dll";
  }
  return {};
}

}  // namespace

// dir_ must stay declared before folder_, whose first value is read from it.
AideFolder::AideFolder(const std::vector<std::string>& users, AideBuild build)
    : folder_(dir_.root().string()) {
  std::error_code error;
  // The error_code form throws nothing: a build that is not there becomes a test failure, and the
  // constructor goes on.
  fs::copy_file(builtAide(build), aideFile(), error);
  if (error) ADD_FAILURE() << "cannot copy " << builtAide(build) << ": " << error.message();
  setUsers(users);
}

void AideFolder::setUsers(const std::vector<std::string>& users) const {
  std::string text;
  for (const std::string& user : users) text += user + "\n";
  dir_.write("users.txt", text);
}

void AideFolder::reportPath(const std::string& text) const {
  dir_.write("reported-path.txt", text + "\n");
}

void AideFolder::breakQueue(const std::string& user) const {
  // The user's folder has to exist first, since writing a file creates no parent folders.
  fs::create_directories(dir_.root() / user);
  dir_.write(user + "/Install", "not a folder");
}

std::vector<std::string> AideFolder::queued(const std::string& user) const {
  std::vector<std::string> names;
  std::error_code error;
  // A missing queue folder sets error and gives an end iterator, so the result is empty.
  for (const fs::directory_entry& entry :
       fs::directory_iterator(dir_.root() / user / "Install", error)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified; sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

std::string AideFolder::queuedFile(const std::string& user, const std::string& name) const {
  return (dir_.root() / user / "Install" / name).string();
}

}  // namespace quillet::test
