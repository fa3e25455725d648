#ifndef QUILLET_CLI_COMMANDS_H
#define QUILLET_CLI_COMMANDS_H

#include <CLI/CLI.hpp>
#include <span>
#include <string>

namespace quillet::cli {

// Each command adds its subcommand to the app; when it runs, it stores the process's exit
// code in exitCode. Commands convert, read databases and install files through the library's
// exported functions. For what they print (texts escaped for the terminal, rows as
// comma-separated lines, the words for the library's failures) and to retrace the library's
// search for the install aide and read our aide's users file, they use the library's own code
// in its internal archive quillet_common, linked into the tool as into the library.
void addVersionCommand(CLI::App& app, int& exitCode);

// What `quillet version` and `quillet --version` print: the package's version and the library's
// version number, as "quillet 1.1.0 (library version 101)".
std::string versionText();

// where, users, install USER FILE, withdraw FIRST SECOND: the install aide's operations.
void addWhereCommand(CLI::App& app, int& exitCode);
void addUsersCommand(CLI::App& app, int& exitCode);
void addInstallCommand(CLI::App& app, int& exitCode);
void addWithdrawCommand(CLI::App& app, int& exitCode);

// dump FILE [--csv]: a database's header and records, as a table or as RFC 4180 text.
void addDumpCommand(CLI::App& app, int& exitCode);

// convert SOURCE [options]: a delimited text file of any common dialect into a database,
// through qlt_convert.
void addConvertCommand(CLI::App& app, int& exitCode);

// The tool's commands, in the order its help lists them, with what each needs of the program.
struct Command {
  const char* name;
  void (*add)(CLI::App& app, int& exitCode);
  // It writes or queues files: on Windows, where temporary files have names, a stop waits for
  // the library to finish or clean up.
  bool holdsStopSignals;
};
std::span<const Command> commands();

}  // namespace quillet::cli

#endif
