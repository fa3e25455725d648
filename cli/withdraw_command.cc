#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "cli/commands.h"
#include "cli/install_facts.h"
#include "cli/install_reporting.h"
#include "cli/messages.h"
#include "quillet.h"
#include "text/escaped_text.h"

namespace quillet::cli {
using text::escaped;

void addWithdrawCommand(CLI::App& app, int& exitCode) {
  CLI::App* command = app.add_subcommand(
      "withdraw", "Withdraw a queued file; both texts go to the install aide as given");
  auto arguments = std::make_shared<InstallArguments>();
  command->add_option("FIRST", arguments->first, "Handheld user (for our own aide)")->required();
  command->add_option("SECOND", arguments->second, "Name of the queued file (for our own aide)")
      ->required();
  addVerboseFlag(command, *arguments);
  command->callback([&exitCode, arguments] {
    const std::string first = escaped(arguments->first);
    const std::string second = escaped(arguments->second);
    if (QltDllRemoveInstallFile(arguments->first.c_str(), arguments->second.c_str()) != 0) {
      const InstallFacts facts = gatherInstallFacts();
      fail("cannot withdraw " + second + " for " + first + ": " +
               installFailure(QltDllLastError(), facts),
           facts, arguments->verbose, exitCode);
      return;
    }
    std::printf("withdrew %s for %s\n", second.c_str(), first.c_str());
    succeed(arguments->verbose, exitCode);
  });
}

}  // namespace quillet::cli
