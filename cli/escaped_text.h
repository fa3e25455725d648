#ifndef QUILLET_CLI_ESCAPED_TEXT_H
#define QUILLET_CLI_ESCAPED_TEXT_H

#include <string>
#include <string_view>

namespace quillet::cli {

// A text as a terminal shows it safely on one line: tab, carriage return and line feed written
// as \t, \r and \n, every other control byte as \xNN.
std::string escaped(std::string_view text);

}  // namespace quillet::cli

#endif
