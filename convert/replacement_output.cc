/*
 * Passes one open file between the replacement and its buffered writer: open moves it out, commit
 * moves it back before the swap.
 */
#include "convert/replacement_output.h"

#include <utility>

namespace quillet {

bool ReplacementOutput::open(const std::string& target) {
  // Lets convertRecords call open again when rows fall short.
  discard();
  if (!replacement_.begin(target.c_str())) return false;
  writer_ = platform::BufferedWriter(std::move(replacement_.file()));
  if (!writer_.isOpen()) {
    discard();
    return false;
  }
  return true;
}

bool ReplacementOutput::commit() {
  replacement_.file() = writer_.release();
  return replacement_.commit();
}

void ReplacementOutput::discard() {
  writer_.close();
  replacement_.abandon();
}

}  // namespace quillet
