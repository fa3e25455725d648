#ifndef QUILLET_CONVERT_REPLACEMENT_OUTPUT_H
#define QUILLET_CONVERT_REPLACEMENT_OUTPUT_H

#include <string>

#include "platform/buffered_file.h"

namespace quillet::convert {

// The output of one conversion. Its bytes go to a temporary file beside the target, which
// takes the target's place only once it is complete, so a conversion that fails leaves an
// older file of the same name as it was, and no temporary file behind.
class ReplacementOutput {
 public:
  ReplacementOutput() = default;
  ReplacementOutput(const ReplacementOutput&) = delete;
  ReplacementOutput& operator=(const ReplacementOutput&) = delete;
  ~ReplacementOutput() { discard(); }

  // Opens the temporary file for target. False when an existing target could not be written
  // (it is then left alone) or no file can be created in its folder.
  bool open(const std::string& target);

  platform::BufferedWriter& writer() { return writer_; }

  // Closes the temporary file and puts it in the target's place. False when closing or
  // replacing fails; the temporary file is then gone and the target as it was.
  bool commit();

  // Closes and removes the temporary file, if one is open; the target stays as it was.
  void discard();

 private:
  std::string target_;
  std::string temporary_;
  platform::BufferedWriter writer_;
};

}  // namespace quillet::convert

#endif
