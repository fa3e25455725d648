#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/library_arguments.h"
#include "platform/stop_signals.h"
#include "quillet.h"
#include "text/escaped_text.h"

int main(int argc, char** argv) {
  CLI::App app{
      "quillet: converts comma-separated text files into handheld database files (.pdb),\n"
      "reads them back, and queues them for installation on a handheld.",
      "quillet"};
  app.require_subcommand(1);
  app.set_version_flag("--version", [] { return quillet::cli::versionText(); });
  app.footer(
      "Exit status: 0 done; 1 the library or the system failed; 2 the arguments or the "
      "input were refused.");
  int exitCode = 0;
  for (const quillet::cli::Command& command : quillet::cli::commands()) {
    command.add(app, exitCode);
  }

  // A write beyond the file-size limit fails and is reported. The commands that write or queue
  // files run with the stop signals held where a stop could leave a temporary file (Windows), so
  // that the library finishes its own clean-up first; a signal that came meanwhile then ends the
  // program with 128 + its number. Elsewhere a stop ends the program at once.
  quillet::platform::ignoreFileSizeLimitSignal();
  bool held = false;
  for (const quillet::cli::Command& command : quillet::cli::commands()) {
    if (!command.holdsStopSignals) continue;
    app.get_subcommand(command.name)->preparse_callback([&held](std::size_t) {
      held = quillet::platform::holdStopSignals();
    });
  }
  // No command at all: what each one does, and where to read more.
  if (argc <= 1) {
    std::fprintf(stderr, "usage: quillet COMMAND [OPTIONS]\ncommands:\n");
    for (const quillet::cli::Command& command : quillet::cli::commands()) {
      std::fprintf(stderr, "  %-9s %s\n", command.name,
                   app.get_subcommand(command.name)->get_description().c_str());
    }
    std::fprintf(stderr,
                 "quillet: give a command; run `quillet COMMAND --help` to see its options\n");
    return quillet::cli::kRefused;
  }
  try {
    quillet::cli::parseCommandLine(app, argc, argv);
  } catch (const CLI::ParseError& e) {
    // A first word that is no option and no command is a command misspelt.
    if (app.get_subcommands().empty() && argc > 1 && argv[1][0] != '-') {
      std::fprintf(stderr, "quillet: %s: no such command; run `quillet --help` to see them\n",
                   quillet::text::escaped(argv[1]).c_str());
      return quillet::cli::kRefused;
    }
    const int code = app.exit(e);
    return code == 0 ? quillet::cli::kDone : quillet::cli::kRefused;
  }
  // What a command printed must have reached its reader: a full disk or a closed output is a
  // failure (a reader that quit early is not).
  if (std::fflush(stdout) != 0 && errno != EPIPE) {
    std::fprintf(stderr, "quillet: standard output: a write failed (%s)\n", std::strerror(errno));
    return quillet::cli::kFailed;
  }
  const int stop = held ? quillet::platform::releaseStopSignals() : 0;
  return stop != 0 ? 128 + stop : exitCode;
}
