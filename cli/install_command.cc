#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/input_file.h"
#include "cli/install_facts.h"
#include "cli/install_reporting.h"
#include "cli/library_arguments.h"
#include "cli/messages.h"
#include "quillet.h"
#include "text/escaped_text.h"

namespace quillet::cli {
using text::escaped;

void addInstallCommand(CLI::App& app, int& exitCode) {
  CLI::App* command = app.add_subcommand(
      "install", "Queue a file for installation on a user's handheld at the next HotSync");
  auto arguments = std::make_shared<InstallArguments>();
  command->add_option("USER", arguments->first, "Handheld user, as `quillet users` lists them")
      ->required();
  command->add_option("FILE", arguments->second, "File to queue, such as a .pdb database")
      ->required();
  fileOption(command->get_option("FILE"));
  addVerboseFlag(command, *arguments);
  command->callback([&exitCode, arguments] {
    const std::string user = escaped(arguments->first);
    const std::string file = escaped(arguments->second);
    const LibraryName queued = libraryName(arguments->second, platform::FileUse::kRead);
    if (queued.refused()) {
      std::fprintf(stderr, "quillet: %s\n", queued.refusal.c_str());
      exitCode = kRefused;
      return;
    }
    std::error_code error;
    if (std::filesystem::is_directory(queued.path, error)) {
      std::fprintf(stderr, "quillet: %s: it is a folder; give the file to queue\n", file.c_str());
      exitCode = kRefused;
      return;
    }
    if (const std::string problem = inputProblem(queued.path); !problem.empty()) {
      std::fprintf(stderr, "quillet: %s: %s\n", file.c_str(), problem.c_str());
      exitCode = kRefused;
      return;
    }
    if (QltDllInstallOneFile(arguments->first.c_str(), queued.path.c_str()) != 0) {
      const InstallFacts facts = gatherInstallFacts();
      fail(
          "cannot queue " + file + " for " + user + ": " + installFailure(QltDllLastError(), facts),
          facts, arguments->verbose, exitCode);
      return;
    }
    std::printf("queued %s for %s\n", file.c_str(), user.c_str());
    succeed(arguments->verbose, exitCode);
  });
}

}  // namespace quillet::cli
