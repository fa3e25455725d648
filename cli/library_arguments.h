#ifndef QUILLET_CLI_LIBRARY_ARGUMENTS_H
#define QUILLET_CLI_LIBRARY_ARGUMENTS_H

#include <CLI/CLI.hpp>
#include <string>

#include "platform/character_set.h"
#include "platform/library_file.h"
#include "text/file_names.h"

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

using text::LibraryName;

// The name under which the library reaches the file path names, as text::libraryName gives it
// for a name the terminal shows.
inline LibraryName libraryName(const std::string& path, platform::FileUse use,
                               const std::string& shown = {}) {
  return text::libraryName(path, use, platform::terminalCharacterSet(), shown);
}

}  // namespace quillet::cli

#endif
