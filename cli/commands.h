#ifndef QUILLET_CLI_COMMANDS_H
#define QUILLET_CLI_COMMANDS_H

#include <CLI/CLI.hpp>
#include <string>

namespace quillet::cli {

// Each command adds its subcommand to the app; when it runs, it stores the process's exit
// code in exitCode. Commands reach the library only through its exported functions.
void addVersionCommand(CLI::App& app, int& exitCode);

// What `quillet version` and `quillet --version` print: the package's version and the library's
// version number, as "quillet 1.1.0 (library version 101)".
std::string versionText();

// users, install USER FILE, withdraw FIRST SECOND: the install aide's operations.
void addInstallCommands(CLI::App& app, int& exitCode);

// dump FILE [--csv]: a database's header and records, as a table or as RFC 4180 text.
void addDumpCommand(CLI::App& app, int& exitCode);

// convert SOURCE [options]: a delimited text file of any common dialect into a database,
// through QltDllConv.
void addConvertCommand(CLI::App& app, int& exitCode);

}  // namespace quillet::cli

#endif
