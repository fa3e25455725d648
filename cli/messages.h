#ifndef QUILLET_CLI_MESSAGES_H
#define QUILLET_CLI_MESSAGES_H

#include <cstdint>
#include <span>
#include <string>

#include "text/failure_words.h"

namespace quillet::cli {

using text::CodeWords;
using text::wordsFor;

// Why QltDllPrep made no job, from the code it left in the last-error cell.
std::string prepFailure(std::int32_t lastError);

}  // namespace quillet::cli

#endif
