/*
 * Words the codes QltDllPrep leaves behind, from a small table.
 */
#include "cli/messages.h"

#include "quillet.h"

namespace quillet::cli {
namespace {

// The results of QltDllPrep.
constexpr CodeWords kPrepWords[] = {
    {QLT_PREP_NO_SOURCE, "no source file was named"},
    {QLT_PREP_NO_MEMORY, "there is no memory for the job"},
};

}  // namespace

std::string prepFailure(std::int32_t lastError) {
  // A code missing from the table gives null, so the number itself is shown and a new code still
  // yields a usable message.
  if (const char* words = wordsFor(kPrepWords, lastError)) return words;
  return "the library refused it with code " + std::to_string(lastError);
}

}  // namespace quillet::cli
