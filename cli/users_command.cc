#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "cli/install_facts.h"
#include "cli/install_reporting.h"
#include "quillet.h"
#include "text/escaped_text.h"

namespace quillet::cli {
using text::escaped;

void addUsersCommand(CLI::App& app, int& exitCode) {
  CLI::App* command =
      app.add_subcommand("users", "List the handheld users known to the desktop software");
  auto arguments = std::make_shared<InstallArguments>();
  addVerboseFlag(command, *arguments);
  command->callback([&exitCode, arguments] {
    std::vector<char> buffer(kUserListCapacity);
    const int32_t count = QltGetPalmUsers(buffer.data(), kUserListCapacity);
    if (count == 0) {
      const InstallFacts facts = gatherInstallFacts();
      std::string reason = missingAideReason(facts);
      if (reason.empty()) reason = "the install aide gave no names; run the command again";
      fail("no handheld users listed: " + reason, facts, arguments->verbose, exitCode);
      return;
    }
    std::string_view names(buffer.data());
    for (std::size_t comma; (comma = names.find(',')) != std::string_view::npos;) {
      std::printf("%s\n", escaped(names.substr(0, comma)).c_str());
      names.remove_prefix(comma + 1);
    }
    std::printf("%s\n", escaped(names).c_str());
    succeed(arguments->verbose, exitCode);
  });
}

}  // namespace quillet::cli
