#ifndef QUILLET_PLATFORM_COMMAND_LINE_H
#define QUILLET_PLATFORM_COMMAND_LINE_H

#include <string>
#include <vector>

namespace quillet::platform {

// The program's arguments in UTF-8, its own name first. Windows keeps a program's command line
// in UTF-16; the 8-bit argv it also builds has a substitute ("?" or a look-alike) for every
// character outside the ANSI code page, so it is read again from the UTF-16 text there. POSIX
// arguments are passed on unchanged.
std::vector<std::string> commandLineArguments(int argc, char** argv);

// Lets a console show the UTF-8 the program writes to it, until the program ends; redirected
// streams get the bytes unchanged. Nothing to do outside Windows.
void showUtf8OnConsole();

}  // namespace quillet::platform

#endif
