#include "cli/library_arguments.h"

#include <string>
#include <vector>

#include "platform/command_line.h"
#include "text/escaped_text.h"

namespace quillet::cli {
using text::escaped;

void parseCommandLine(CLI::App& app, int argc, char** argv) {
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
