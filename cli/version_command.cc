#include <cstdio>

#include "cli/commands.h"
#include "quillet.h"

namespace quillet::cli {

void addVersionCommand(CLI::App& app, int& exitCode) {
  CLI::App* command = app.add_subcommand("version", "Print the library's version number");
  command->callback([&exitCode] {
    std::printf("quillet library version %d\n", static_cast<int>(QltDllGetVersion()));
    exitCode = 0;
  });
}

}  // namespace quillet::cli
