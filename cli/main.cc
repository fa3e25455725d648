#include <cstdio>

#include "cli/commands.h"
#include "cli/library_arguments.h"

int main(int argc, char** argv) {
  CLI::App app{
      "quillet: converts comma-separated text files into handheld database files (.pdb),\n"
      "reads them back, and queues them for installation on a handheld.",
      "quillet"};
  app.require_subcommand(1);
  int exitCode = 0;
  quillet::cli::addVersionCommand(app, exitCode);
  quillet::cli::addInstallCommands(app, exitCode);
  quillet::cli::addDumpCommand(app, exitCode);
  quillet::cli::addConvertCommand(app, exitCode);
  try {
    quillet::cli::parseCommandLine(app, argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }
  return exitCode;
}
