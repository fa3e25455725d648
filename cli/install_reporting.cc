#include "cli/install_reporting.h"

#include <cstdio>

namespace quillet::cli {

void addVerboseFlag(CLI::App* command, InstallArguments& arguments) {
  command->add_flag("--verbose", arguments.verbose,
                    "Also say where the install aide was looked for, as `quillet where` does");
}

void fail(const std::string& failure, const InstallFacts& facts, bool verbose, int& exitCode) {
  std::fprintf(stderr, "quillet: %s\n", failure.c_str());
  if (verbose) {
    std::fprintf(stderr, "where quillet looked:\n");
    printInstallFacts(stderr, facts);
  } else {
    std::fputs(kWhereAdvice, stderr);
  }
  exitCode = 1;
}

void succeed(bool verbose, int& exitCode) {
  if (verbose) printInstallFacts(stderr, gatherInstallFacts());
  exitCode = 0;
}

}  // namespace quillet::cli
