#ifndef QUILLET_CLI_INSTALL_REPORTING_H
#define QUILLET_CLI_INSTALL_REPORTING_H

#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>

#include "cli/install_facts.h"

namespace quillet::cli {

// What one install command was given, alive as long as the command's callback.
struct InstallArguments {
  std::string first;
  std::string second;
  bool verbose = false;
};

// Room for the joined names of any number of users a handheld desktop keeps.
inline constexpr int32_t kUserListCapacity = 64 * 1024;

void addVerboseFlag(CLI::App* command, InstallArguments& arguments);

// Ends an install command that failed: a line with the reason, then where the aide was looked
// for and what was found with verbose, else a pointer to `quillet where`.
void fail(const std::string& failure, const InstallFacts& facts, bool verbose, int& exitCode);

// The pointer to `quillet where` that follows an install failure without --verbose.
inline constexpr const char* kWhereAdvice =
    "quillet: run `quillet where` to see where it looked for the install aide\n";

// Ends an install command that succeeded; with --verbose it says where the aide was found.
void succeed(bool verbose, int& exitCode);

}  // namespace quillet::cli

#endif
