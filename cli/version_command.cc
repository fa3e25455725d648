/*
 * Joins the package's version and the library's number into one line for the version command,
 * whose callback holds exitCode by reference and so needs it to outlive the parsing.
 */
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "quillet.h"

namespace quillet::cli {

std::string versionText() {
  return std::string("quillet ") + QUILLET_PACKAGE_VERSION + " (library version " +
         std::to_string(QltDllGetVersion()) + ")";
}

void addVersionCommand(CLI::App& app, int& exitCode) {
  CLI::App* command =
      app.add_subcommand("version", "Print the package's version and the library's number");
  command->callback([&exitCode] {
    std::printf("%s\n", versionText().c_str());
    exitCode = 0;
  });
}

}  // namespace quillet::cli
