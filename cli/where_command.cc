#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "cli/install_facts.h"

namespace quillet::cli {
void addWhereCommand(CLI::App& app, int& exitCode) {
  CLI::App* command = app.add_subcommand(
      "where", "Say where the install aide is looked for, what is found and the users it lists");
  command->callback([&exitCode] {
    printInstallFacts(stdout, gatherInstallFacts());
    exitCode = 0;
  });
}

}  // namespace quillet::cli
