/*
 * Gives install commands their common endings: fail and succeed set the exit code and write to
 * standard error only, leaving standard output to the command's result.
 */
#include "cli/install_reporting.h"

#include <cstdio>

#include "aide_client/install_facts.h"
#include "cli/exit_codes.h"

namespace quillet::cli {

void addVerboseFlag(CLI::App* command, InstallArguments& arguments) {
  command->add_flag("--verbose", arguments.verbose,
                    "Also say where the install aide was looked for, as `quillet where` does");
}

void fail(const std::string& what, const qlt_install_report& report, bool verbose, int& exitCode) {
  // A refusal returns before any word on the aide, and its message stands without what.
  if (report.result == QLT_REFUSED) {
    std::fprintf(stderr, "quillet: %s\n", report.message);
    exitCode = kRefused;
    return;
  }
  std::fprintf(stderr, "quillet: %s: %s\n", what.c_str(), report.message);
  if (verbose) {
    std::fprintf(stderr, "where quillet looked:\n");
    aide_client::printInstallFacts(stderr, aide_client::gatherInstallFacts());
  } else {
    std::fputs(kWhereAdvice, stderr);
  }
  exitCode = kFailed;
}

void succeed(bool verbose, int& exitCode) {
  // The facts are gathered only when they will be printed.
  if (verbose) aide_client::printInstallFacts(stderr, aide_client::gatherInstallFacts());
  exitCode = kDone;
}

}  // namespace quillet::cli
