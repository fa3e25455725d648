#ifndef QUILLET_CLI_MESSAGES_H
#define QUILLET_CLI_MESSAGES_H

#include <cstdint>
#include <span>
#include <string>

#include "cli/install_facts.h"
#include "text/failure_words.h"

namespace quillet::cli {

using text::CodeWords;
using text::wordsFor;

// Why QltDllInstallOneFile or QltDllRemoveInstallFile failed, and what to do, from the code
// they left in the last-error cell and from where the aide was looked for: the library's own
// codes as what was (or was not) found, our own aide's codes in words, any other aide's code as
// its number.
std::string installFailure(std::int32_t lastError, const InstallFacts& facts);

// Why QltDllPrep made no job, from the code it left in the last-error cell.
std::string prepFailure(std::int32_t lastError);

}  // namespace quillet::cli

#endif
