/*
 * Holds the table of subcommands in one static array, so the span handed out stays valid after the
 * call returns.
 */
#include "cli/commands.h"

namespace quillet::cli {

std::span<const Command> commands() {
  static constexpr Command kCommands[] = {
      {"version", addVersionCommand, false},  {"where", addWhereCommand, false},
      {"users", addUsersCommand, false},      {"install", addInstallCommand, true},
      {"withdraw", addWithdrawCommand, true}, {"dump", addDumpCommand, false},
      {"convert", addConvertCommand, true},
  };
  return kCommands;
}

}  // namespace quillet::cli
