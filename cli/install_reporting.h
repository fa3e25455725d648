#ifndef QUILLET_CLI_INSTALL_REPORTING_H
#define QUILLET_CLI_INSTALL_REPORTING_H

#include <CLI/CLI.hpp>
#include <string>

#include "qlt.h"

namespace quillet::cli {

// What one install command was given, alive as long as the command's callback.
struct InstallArguments {
  std::string first;
  std::string second;
  bool verbose = false;
};

void addVerboseFlag(CLI::App* command, InstallArguments& arguments);

// Ends an install command that the library did not carry out: a refusal as its message (exit
// code 2); a failure as a line with what (such as "cannot queue FILE for USER") and the
// library's reason, then where the aide was looked for with verbose, else a pointer to
// `quillet where` (exit code 1).
void fail(const std::string& what, const qlt_install_report& report, bool verbose, int& exitCode);

// The pointer to `quillet where` that follows an install failure without --verbose.
inline constexpr const char* kWhereAdvice =
    "quillet: run `quillet where` to see where it looked for the install aide\n";

// Ends an install command that succeeded; with --verbose it says where the aide was found.
void succeed(bool verbose, int& exitCode);

}  // namespace quillet::cli

#endif
