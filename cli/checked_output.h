#ifndef QUILLET_CLI_CHECKED_OUTPUT_H
#define QUILLET_CLI_CHECKED_OUTPUT_H

#include <string_view>

namespace quillet::cli {

// The standard output, with every write checked. Once a write fails, later writes do nothing.
class CheckedOutput {
 public:
  void write(std::string_view bytes);
  // Flushes, and says on standard error why the output failed, if it did. A reader that quit
  // (a closed pipe) is no failure: the output simply ends. False for any other failure.
  bool finish();
  bool failed() const { return error_ != 0; }

 private:
  int error_ = 0;  // errno of the first failed write
};

}  // namespace quillet::cli

#endif
