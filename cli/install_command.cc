/*
 * Adds the install command, which queues one file through qlt_install_file and ends in fail or
 * succeed, where the exit code is set.
 */
#include <cstdio>
#include <memory>
#include <string>

#include "cli/commands.h"
#include "cli/install_reporting.h"
#include "qlt.h"
#include "text/escaped_text.h"

namespace quillet::cli {
using text::escaped;

void addInstallCommand(CLI::App& app, int& exitCode) {
  CLI::App* command = app.add_subcommand(
      "install", "Queue a file for installation on a user's handheld at the next HotSync");
  // The callback shares ownership because it runs after this function has returned, and the
  // options write into these fields.
  auto arguments = std::make_shared<InstallArguments>();
  command->add_option("USER", arguments->first, "Handheld user, as `quillet users` lists them")
      ->required();
  command->add_option("FILE", arguments->second, "File to queue, such as a .pdb database")
      ->required();
  addVerboseFlag(command, *arguments);
  command->callback([&exitCode, arguments] {
    // The escaped copies are for messages only; the library must get the arguments as they were
    // given.
    const std::string user = escaped(arguments->first);
    const std::string file = escaped(arguments->second);
    qlt_install_report report;
    qlt_install_report_init(&report);
    if (qlt_install_file(arguments->first.c_str(), arguments->second.c_str(), &report) != QLT_OK) {
      fail("cannot queue " + file + " for " + user, report, arguments->verbose, exitCode);
      return;
    }
    // The result goes to standard output, while succeed writes its details to standard error.
    std::printf("queued %s for %s\n", file.c_str(), user.c_str());
    succeed(arguments->verbose, exitCode);
  });
}

}  // namespace quillet::cli
