#ifndef QUILLET_CLI_SOURCE_PREPARATION_H
#define QUILLET_CLI_SOURCE_PREPARATION_H

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "cli/library_form.h"
#include "platform/character_set.h"
#include "platform/file.h"
#include "platform/temporary_file.h"

namespace quillet::cli {

// The copy of the source in the library's form (platform::createPrivateCopyBeside), held open
// until the library has read it. One that has a name is closed before the library opens it and
// removed when the holder goes, and at exit in case the process ends through std::exit first.
class TemporaryCopy {
 public:
  explicit TemporaryCopy(platform::PrivateCopy copy) : copy_(std::move(copy)) {
    pending() = copy_.namedPath;
  }
  ~TemporaryCopy() { remove(); }
  TemporaryCopy(const TemporaryCopy&) = delete;
  TemporaryCopy& operator=(const TemporaryCopy&) = delete;

  platform::File& file() { return copy_.file; }
  // The path the library reads the copy by.
  const std::string& path() const { return copy_.readPath; }
  // Ends the writing. The descriptor of an unnamed copy stays open: it is what the path opens.
  bool finish() { return copy_.namedPath.empty() || copy_.file.close(); }

 private:
  static std::string& pending() {
    static std::string path;
    static const bool registered = std::atexit([] {
                                     if (!pending().empty())
                                       platform::removeFile(pending().c_str());
                                   }) == 0;
    (void)registered;
    return path;
  }
  void remove() {
    copy_.file.close();
    if (!copy_.namedPath.empty()) platform::removeFile(copy_.namedPath.c_str());
    pending().clear();
  }
  platform::PrivateCopy copy_;
};

// What convert asks of its source.
struct SourceRequest {
  std::string shown;                   // the source as the user named it, for messages
  std::string sourceFile;              // the library's name for the source
  std::string written;                 // the library's name for the database
  std::optional<char> separator;       // given with --separator; found when there is none
  std::optional<std::string> columns;  // a --columns list, in the command line's set
  const platform::CharacterSet* encoding = nullptr;  // given with --encoding, else nullptr
  const platform::CharacterSet* device = nullptr;    // the set the database is written in
  FormSettings form;                                 // all but the columns, which come from columns
};

// The source as the library will read it.
struct PreparedSource {
  std::string libraryPath;              // the source itself, or the copy
  std::unique_ptr<TemporaryCopy> copy;  // the copy in the library's form, when one was written
  // When the library is given the source itself: its status as the passes found it.
  std::optional<platform::FileStatus> direct;
};

// Reads the source in pieces and gives it in the library's form: the source itself when it is
// already in that form and nothing needs changing, else a copy in that form beside the output.
// Says what it refuses or what failed on standard error and gives the exit code, or kDone.
int prepareSource(const SourceRequest& request, PreparedSource& prepared);

}  // namespace quillet::cli

#endif
