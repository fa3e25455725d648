#include "cli/messages.h"

#include "own_aide/inst_aide.h"
#include "quillet.h"

namespace quillet::cli {
namespace {

// The failure codes of our own install aide.
constexpr CodeWords kOwnAideWords[] = {
    {PLT_UNKNOWN_USER,
     "the install aide knows no such user; give a name that `quillet users` lists"},
    {PLT_UNREADABLE_FILE,
     "the install aide cannot read the file; check that it exists, is a regular file and may be "
     "read"},
    {PLT_NOT_QUEUED, "no file of that name is queued for that user"},
    {PLT_BAD_NAME,
     "the install aide takes only a plain user name and a file with a plain name; check both"},
    {PLT_QUEUE_FAILED,
     "the install aide cannot write the user's queue; check that <user>/Install in the aide's "
     "folder is a folder (no link, no file) that may be written"},
};

// The results of QltDllPrep.
constexpr CodeWords kPrepWords[] = {
    {QLT_PREP_NO_SOURCE, "no source file was named"},
    {QLT_PREP_NO_MEMORY, "there is no memory for the job"},
};

}  // namespace

std::string installFailure(std::int32_t lastError, const InstallFacts& facts) {
  const std::string code = " (its code " + std::to_string(lastError) + ")";
  if (lastError == QLT_INSTALL_NO_AIDE ||
      (lastError == QLT_INSTALL_FAILED && facts.userCount == 0)) {
    const std::string reason = missingAideReason(facts);
    if (!reason.empty()) return reason;
    return lastError == QLT_INSTALL_NO_AIDE
               ? "the install aide could not be loaded; run the command again"
               : "the install aide knew no handheld users; run the command again";
  }
  if (const char* words = facts.ownAide ? wordsFor(kOwnAideWords, lastError) : nullptr) {
    const std::string text = words;
    const std::size_t advice = text.find(';');
    return advice == std::string::npos ? text + code
                                       : text.substr(0, advice) + code + text.substr(advice);
  }
  return "the install aide refused it" + code;
}

std::string prepFailure(std::int32_t lastError) {
  if (const char* words = wordsFor(kPrepWords, lastError)) return words;
  return "the library refused it with code " + std::to_string(lastError);
}

}  // namespace quillet::cli
