#ifndef QUILLET_TESTS_SUPPORT_AIDE_FOLDER_H
#define QUILLET_TESTS_SUPPORT_AIDE_FOLDER_H

#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"

namespace quillet::test {

// The builds of our install aide that tests can put in a folder.
enum class AideBuild {
  standard,           // InstAide.dll as shipped
  withoutGetPath,     // lacks the export PltGetPath
  withoutUserCount,   // lacks the export PltGetUserCount
  unterminatedTexts,  // a text that does not fit fills the buffer without its NUL
};

// A scratch folder with a copy of our install aide and its users file: the desktop folder (or
// the aide's own folder) of a test. Point the registry at folder() with TestRegistry.
//
//   AideFolder aide({"Ann", "Bob"});
//   TestRegistry registry;
//   registry.setPath(kOwnCoreKey, aide.folder());
//   QltDllInstallOneFile("Ann", file)  ->  aide.queued("Ann") == {"file's name"}
//   aide.breakQueue("Ann");  QltDllInstallOneFile("Ann", file)  ->  -2, last error 5
class AideFolder {
 public:
  explicit AideFolder(const std::vector<std::string>& users = {},
                      AideBuild build = AideBuild::standard);

  // The folder, as a native path text without a separator at its end.
  const std::string& folder() const { return folder_; }

  // The native path of name inside the folder.
  std::string path(const std::string& name) const { return dir_.path(name); }

  // The path of the aide's file in the folder.
  std::string aideFile() const { return path("InstAide.dll"); }

  // Replaces the users file: one name a line, in order.
  void setUsers(const std::vector<std::string>& users) const;

  // Makes PltGetPath report text instead of the path of the users file.
  void reportPath(const std::string& text) const;

  // Puts a plain file where the user's queue folder goes: from then on the aide's
  // PltInstallFile and PltRemoveInstallFile fail with 5 for that user.
  void breakQueue(const std::string& user) const;

  // The names of the files queued for user, sorted.
  std::vector<std::string> queued(const std::string& user) const;

  // The path where the aide keeps a queued file.
  std::string queuedFile(const std::string& user, const std::string& name) const;

 private:
  ScratchDir dir_;
  std::string folder_;
};

}  // namespace quillet::test

#endif
