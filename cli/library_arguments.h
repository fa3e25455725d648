#ifndef QUILLET_CLI_LIBRARY_ARGUMENTS_H
#define QUILLET_CLI_LIBRARY_ARGUMENTS_H

#include <CLI/CLI.hpp>
#include <string>

#include "platform/character_set.h"
#include "platform/library_file.h"
#include "text/file_names.h"

namespace quillet::cli {

// The tool reads its arguments in UTF-8 and hands them to the library as given: the library
// turns names and texts into the forms it takes itself.

// Parses the program's command line, read in UTF-8, into app once every command has added its
// options. From here on a console shows the UTF-8 the tool writes, and app.exit says a refusal
// of the arguments with their control characters escaped. Throws what CLI::App::parse throws.
void parseCommandLine(CLI::App& app, int argc, char** argv);

using text::LibraryName;

// The name under which the library reaches the file path names, as text::libraryName gives it
// for a name the terminal shows: dump checks its file under it before the library reads it.
inline LibraryName libraryName(const std::string& path, platform::FileUse use,
                               const std::string& shown = {}) {
  return text::libraryName(path, use, platform::terminalCharacterSet(), shown);
}

}  // namespace quillet::cli

#endif
