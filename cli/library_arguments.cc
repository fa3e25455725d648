#include "cli/library_arguments.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/command_line.h"
#include "text/escaped_text.h"

namespace quillet::cli {
namespace {
using text::escaped;

std::set<const CLI::Option*>& fileOptions() {
  static std::set<const CLI::Option*> options;
  return options;
}

std::set<const CLI::App*>& commandsWithOwnTexts() {
  static std::set<const CLI::App*> commands;
  return commands;
}

void passTextsAsLibraryTexts(CLI::App& app) {
  if (commandsWithOwnTexts().count(&app) > 0) return;
  for (CLI::Option* option : app.get_options()) {
    // A flag takes no value; a file keeps the user's name.
    if (option->get_type_size() == 0 || fileOptions().count(option) > 0) continue;
    option->transform([](const std::string& text) { return platform::libraryText(text); });
  }
  const std::function<bool(CLI::App*)> every;
  for (CLI::App* command : app.get_subcommands(every)) passTextsAsLibraryTexts(*command);
}

}  // namespace

void fileOption(const CLI::Option* option) { fileOptions().insert(option); }

void ownTexts(const CLI::App* command) { commandsWithOwnTexts().insert(command); }

void parseCommandLine(CLI::App& app, int argc, char** argv) {
  passTextsAsLibraryTexts(app);
  // CLI11's refusals repeat the arguments as they were given: the line is escaped whole (it is
  // one line), and points to the help of the command it refuses.
  app.failure_message([](const CLI::App* refusing, const CLI::Error& error) {
    const auto parsed = refusing->get_subcommands();
    const std::string help = parsed.empty() ? std::string("quillet --help")
                                            : "quillet " + parsed.front()->get_name() + " --help";
    return "quillet: " + escaped(error.what()) + "; run `" + help + "` to see its options\n";
  });
  platform::showUtf8OnConsole();
  std::vector<std::string> arguments = platform::commandLineArguments(argc, argv);
  std::vector<char*> pointers;
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  app.parse(static_cast<int>(pointers.size()), pointers.data());
}

}  // namespace quillet::cli
