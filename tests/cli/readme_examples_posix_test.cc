// The README's examples, run as a newcomer runs them: every ```console block of README.md, in
// the order the README gives them, in one scratch folder that stands for the project's root
// after `make demo` (this tree as build/native, the examples, build/demo/contacts.pdb), with HOME
// in the scratch folder too. In a block, a line "$ command" is a command (a line ending in "\"
// goes on with the next one) and the lines up to the next command are what it prints, standard
// output and standard error together, exactly.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

struct Command {
  std::size_t line = 0;  // of its "$ " in the README, counted from 1
  std::string text;      // for the shell
  std::string output;    // what the README shows it printing, each line ending with "\n"
};

// The commands of the README's console blocks, in order.
std::vector<Command> consoleCommands(const std::string& readme) {
  std::vector<Command> commands;
  std::istringstream in(readme);
  std::string line;
  std::size_t number = 0;
  bool inBlock = false;
  bool continued = false;
  while (std::getline(in, line)) {
    ++number;
    if (!inBlock) {
      inBlock = line == "```console";
      continue;
    }
    if (line == "```") {
      inBlock = false;
    } else if (continued) {
      commands.back().text += "\n" + line;
    } else if (line.rfind("$ ", 0) == 0) {
      commands.push_back({number, line.substr(2), ""});
    } else if (!commands.empty()) {
      commands.back().output += line + "\n";
    }
    continued = inBlock && !line.empty() && line.back() == '\\';
  }
  return commands;
}

// Runs command with sh in folder; gives what it printed on both outputs.
std::string run(const fs::path& folder, const fs::path& script, const std::string& command) {
  quillet::test::writeFile(script.string(), command + "\n");
  const std::string shell = "cd '" + folder.string() + "' && sh '" + script.string() + "' 2>&1";
  FILE* pipe = popen(shell.c_str(), "r");
  if (pipe == nullptr) return "(the shell could not be started)";
  std::string output;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  pclose(pipe);
  return output;
}

TEST(ReadmeExamples, EachConsoleBlockPrintsWhatTheReadmeShows) {
  const std::string readme = quillet::test::readFile(QUILLET_README);
  const std::vector<Command> commands = consoleCommands(readme);
  ASSERT_FALSE(commands.empty()) << QUILLET_README << " holds no ```console block";

  quillet::test::ScratchDir scratch;
  const fs::path root = scratch.root() / "project";
  const fs::path home = scratch.root() / "home";
  const fs::path script = scratch.root() / "command.sh";
  fs::create_directories(root / "build" / "demo");
  fs::create_directories(home);
  fs::create_directory_symlink(QUILLET_TREE, root / "build" / "native");
  fs::create_directory_symlink(fs::path(QUILLET_SOURCE_DIR) / "examples", root / "examples");
  // What `make demo` leaves, as far as the examples use it.
  ASSERT_EQ(run(root, script,
                "build/native/quillet convert examples/contacts.csv -o build/demo/contacts.pdb "
                "--first-line-labels --name Contacts --encoding Windows-1252"),
            "wrote build/demo/contacts.pdb: 5 fields, 4 records; read 4 rows as Windows-1252 "
            "(given), separator \",\" (found), CR LF line ends\n");

  // The user's own settings, and none of the machine's.
  setenv("HOME", home.c_str(), 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  unsetenv("QUILLET_REGISTRY");
  unsetenv("XDG_CONFIG_HOME");
  for (const Command& c : commands) {
    EXPECT_EQ(run(root, script, c.text), c.output)
        << "README.md line " << c.line << ": $ " << c.text;
  }
}

}  // namespace
