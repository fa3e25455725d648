#include "platform/command_line.h"

namespace quillet::platform {

std::vector<std::string> commandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

// A POSIX terminal takes the bytes as they are.
void showUtf8OnConsole() {}

}  // namespace quillet::platform
