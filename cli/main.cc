#include <cstdio>

#include "cli/commands.h"
#include "cli/library_arguments.h"
#include "platform/stop_signals.h"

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

  // A write beyond the file-size limit fails and is reported. The commands that write or queue
  // files run with the stop signals held, so that the library always finishes its own clean-up;
  // a signal that came meanwhile then ends the program with 128 + its number.
  quillet::platform::ignoreFileSizeLimitSignal();
  bool held = false;
  for (const char* name : {"convert", "install", "withdraw"}) {
    app.get_subcommand(name)->preparse_callback(
        [&held](std::size_t) { held = quillet::platform::holdStopSignals(); });
  }
  try {
    quillet::cli::parseCommandLine(app, argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }
  const int stop = held ? quillet::platform::releaseStopSignals() : 0;
  return stop != 0 ? 128 + stop : exitCode;
}
