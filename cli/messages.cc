#include "cli/messages.h"

#include "quillet.h"

namespace quillet::cli {
namespace {

// The last-error codes of the install operations that the library itself stores.
constexpr CodeWords kInstallWords[] = {
    {QLT_INSTALL_NO_AIDE,
     "the install aide InstAide.dll could not be loaded (is the desktop software's folder "
     "set in the registry?)"},
    {QLT_INSTALL_FAILED, "the install aide knows no handheld users"},
};

// The results of QltDllImportOpen.
constexpr CodeWords kOpenWords[] = {
    {QLT_OPEN_BYTE_ORDER, "this machine's byte order is not one the library knows"},
    {QLT_OPEN_FILE, "the file cannot be opened"},
    {QLT_OPEN_NO_MEMORY, "there is no memory for its record list"},
    {QLT_OPEN_SHORT, "it is no database: shorter than a database header, or without records"},
    {QLT_OPEN_LIST, "its record list is cut short"},
    {QLT_OPEN_CREATOR, "it is not a quillet database (its creator is not \"Qlt1\")"},
};

}  // namespace

const char* wordsFor(std::span<const CodeWords> table, std::int32_t code) {
  for (const CodeWords& entry : table) {
    if (entry.code == code) return entry.words;
  }
  return nullptr;
}

std::string installFailure(std::int32_t lastError) {
  if (const char* words = wordsFor(kInstallWords, lastError)) return words;
  return "the install aide refused it (its code " + std::to_string(lastError) + ")";
}

std::string openFailure(std::int32_t code) {
  if (const char* words = wordsFor(kOpenWords, code)) return words;
  return "the library refused it with code " + std::to_string(code);
}

}  // namespace quillet::cli
