/*
 * Adds the users command, which has the library hand names to printUser, and that prints them
 * escaped, one to a line.
 */
#include <cstdio>
#include <memory>
#include <string>

#include "cli/commands.h"
#include "cli/install_reporting.h"
#include "qlt.h"
#include "text/escaped_text.h"

namespace quillet::cli {
namespace {

void QLT_CALL printUser(void*, const char* name) {
  std::printf("%s\n", text::escaped(name).c_str());
}

}  // namespace

void addUsersCommand(CLI::App& app, int& exitCode) {
  CLI::App* command =
      app.add_subcommand("users", "List the handheld users known to the desktop software");
  // The callback runs after this function has returned, so it shares ownership of the arguments;
  // exitCode is held by reference and must still exist then.
  auto arguments = std::make_shared<InstallArguments>();
  addVerboseFlag(command, *arguments);
  command->callback([&exitCode, arguments] {
    qlt_install_report report;
    qlt_install_report_init(&report);
    if (qlt_list_users(printUser, nullptr, &report) != QLT_OK) {
      fail("no handheld users listed", report, arguments->verbose, exitCode);
      return;
    }
    succeed(arguments->verbose, exitCode);
  });
}

}  // namespace quillet::cli
