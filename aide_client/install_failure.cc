/*
 * Words a failed queue operation for the user, from its code and the facts of the aide search.
 * Codes that mean no usable aide come first, then the table of our own aide, and last a general
 * wording with the bare number.
 */
#include "aide_client/install_failure.h"

#include "api/quillet.h"
#include "own_aide/inst_aide.h"
#include "text/failure_words.h"

namespace quillet::aide_client {
namespace {

using text::CodeWords;
using text::wordsFor;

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

}  // namespace

std::string installFailure(std::int32_t code, const InstallFacts& facts) {
  const std::string its = " (its code " + std::to_string(code) + ")";
  // A code equal to QLT_INSTALL_FAILED may also be an aide's own, so it counts as "no users" only
  // when the facts show a user count of 0.
  if (code == QLT_INSTALL_NO_AIDE || (code == QLT_INSTALL_FAILED && facts.userCount == 0)) {
    const std::string reason = missingAideReason(facts);
    if (!reason.empty()) return reason;
    // outcomeOf gathers the facts after the operation has ended, so they may no longer show what
    // stopped it; then running again is the only advice left.
    return code == QLT_INSTALL_NO_AIDE
               ? "the install aide could not be loaded; run the command again"
               : "the install aide knew no handheld users; run the command again";
  }
  if (const char* words = facts.ownAide ? wordsFor(kOwnAideWords, code) : nullptr) {
    const std::string text = words;
    // The number goes before the first semicolon, between fault and advice: "no such user; give a
    // name" becomes "no such user (its code N); give a name". A text without advice gets it at the
    // end.
    const std::size_t advice = text.find(';');
    return advice == std::string::npos ? text + its
                                       : text.substr(0, advice) + its + text.substr(advice);
  }
  return "the install aide refused it" + its;
}

}  // namespace quillet::aide_client
