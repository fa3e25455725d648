#ifndef QUILLET_CONVERT_REPLACEMENT_OUTPUT_H
#define QUILLET_CONVERT_REPLACEMENT_OUTPUT_H

#include <string>

#include "platform/buffered_file.h"
#include "platform/replace_file.h"

namespace quillet {

// The output of one conversion. Its bytes go to a new file beside the target, which takes the
// target's place only once it is complete, so a conversion that fails leaves an older file of
// the same name as it was, and no temporary file behind.
class ReplacementOutput {
 public:
  ReplacementOutput() = default;
  ReplacementOutput(const ReplacementOutput&) = delete;
  ReplacementOutput& operator=(const ReplacementOutput&) = delete;
  ~ReplacementOutput() { discard(); }

  // Opens the new file for target. False when an existing target could not be written (it is
  // then left alone) or no file can be created in its folder.
  bool open(const std::string& target);

  platform::BufferedWriter& writer() { return writer_; }

  // Finishes the new file and puts it in the target's place. False when writing, flushing,
  // closing or replacing fails; the new file is then gone and the target as it was.
  bool commit();

  // Removes the new file, if one is open; the target stays as it was.
  void discard();

 private:
  platform::FileReplacement replacement_;
  platform::BufferedWriter writer_;
};

}  // namespace quillet

#endif
