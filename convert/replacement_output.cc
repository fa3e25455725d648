#include "convert/replacement_output.h"

#include <optional>
#include <utility>

#include "platform/replace_file.h"
#include "platform/temporary_file.h"

namespace quillet::convert {

bool ReplacementOutput::open(const std::string& target) {
  discard();
  std::optional<std::string> place = platform::replaceableTarget(target.c_str());
  if (!place) return false;
  platform::TemporaryFile made = platform::createTemporaryBeside(*place);
  if (!made.file.isOpen()) return false;
  target_ = std::move(*place);
  temporary_ = std::move(made.path);
  writer_ = platform::BufferedWriter(std::move(made.file));
  if (!writer_.isOpen()) {
    discard();
    return false;
  }
  return true;
}

bool ReplacementOutput::commit() {
  if (temporary_.empty()) return false;
  if (!writer_.close() || !platform::replaceFile(temporary_.c_str(), target_.c_str())) {
    discard();
    return false;
  }
  temporary_.clear();
  return true;
}

void ReplacementOutput::discard() {
  if (temporary_.empty()) return;
  writer_.close();
  platform::removeFile(temporary_.c_str());
  temporary_.clear();
}

}  // namespace quillet::convert
