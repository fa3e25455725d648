#ifndef QUILLET_CLI_LIBRARY_ARGUMENTS_H
#define QUILLET_CLI_LIBRARY_ARGUMENTS_H

#include <CLI/CLI.hpp>
#include <string>

#include "platform/library_file.h"

namespace quillet::cli {

// The tool reads its arguments in UTF-8; the library takes 8-bit names and texts (on Windows in
// the ANSI code page). A file's name stays as the user gave it, so that messages show it, and is
// turned into the library's name for the file where the command hands it over. Every other
// argument is a text for the library and is turned into one as it is parsed.

// Marks an option whose value names a file.
void fileOption(const CLI::Option* option);

// Marks a command that turns its texts into the database's character set itself: its values
// stay in UTF-8.
void ownTexts(const CLI::App* command);

// Parses the program's command line, read in UTF-8, into app once every command has added its
// options; every value that is not a file's name becomes a text in the library's form. From here
// on a console shows the UTF-8 the tool writes, and app.exit says a refusal of the arguments with
// their control characters escaped. Throws what CLI::App::parse throws.
void parseCommandLine(CLI::App& app, int argc, char** argv);

struct LibraryName {
  std::string path;     // the name to hand the library
  std::string refusal;  // when there is none: "<file>: what is wrong; what to do", <file> escaped
  bool refused() const { return !refusal.empty(); }
};

// The name under which the library reaches the file path names; shown names the file in a
// refusal when the path itself is not what the user would recognise.
LibraryName libraryName(const std::string& path, platform::FileUse use,
                        const std::string& shown = {});

}  // namespace quillet::cli

#endif
