#ifndef QUILLET_CLI_EXIT_CODES_H
#define QUILLET_CLI_EXIT_CODES_H

namespace quillet::cli {

// The exit codes of every command.
inline constexpr int kDone = 0;
inline constexpr int kFailed = 1;   // the library or the system failed
inline constexpr int kRefused = 2;  // the arguments or the input were refused

}  // namespace quillet::cli

#endif
