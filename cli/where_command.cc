/*
 * Adds a command that gathers the install facts and prints them on standard output, ending with
 * exit code 0 whatever they say.
 */
#include <cstdio>
#include <string>

#include "aide_client/install_facts.h"
#include "cli/commands.h"

namespace quillet::cli {
void addWhereCommand(CLI::App& app, int& exitCode) {
  CLI::App* command = app.add_subcommand(
      "where", "Say where the install aide is looked for, what is found and the users it lists");
  command->callback([&exitCode] {
    aide_client::printInstallFacts(stdout, aide_client::gatherInstallFacts());
    exitCode = 0;
  });
}

}  // namespace quillet::cli
