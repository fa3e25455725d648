/*
 * Adds the withdraw command, which passes its two required texts to the library and reports the
 * outcome through succeed or fail. The options write into arguments that the callback shares, so
 * the texts still exist when it runs after this function has returned.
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

void addWithdrawCommand(CLI::App& app, int& exitCode) {
  CLI::App* command = app.add_subcommand(
      "withdraw", "Withdraw a queued file; both texts go to the install aide as given");
  auto arguments = std::make_shared<InstallArguments>();
  command->add_option("FIRST", arguments->first, "Handheld user (for our own aide)")->required();
  command->add_option("SECOND", arguments->second, "Name of the queued file (for our own aide)")
      ->required();
  addVerboseFlag(command, *arguments);
  command->callback([&exitCode, arguments] {
    // Escaped for the messages only; the library gets the texts unescaped, since escaping could
    // change the name it has to match.
    const std::string first = escaped(arguments->first);
    const std::string second = escaped(arguments->second);
    qlt_install_report report;
    qlt_install_report_init(&report);
    if (qlt_withdraw_file(arguments->first.c_str(), arguments->second.c_str(), &report) != QLT_OK) {
      fail("cannot withdraw " + second + " for " + first, report, arguments->verbose, exitCode);
      return;
    }
    std::printf("withdrew %s for %s\n", second.c_str(), first.c_str());
    succeed(arguments->verbose, exitCode);
  });
}

}  // namespace quillet::cli
