#include <langinfo.h>
#include <locale.h>

#include "platform/character_set.h"

namespace quillet::platform {
namespace {

// The set the user's locale (LC_ALL, LC_CTYPE, LANG) names, read without changing the
// program's own locale; UTF-8 for the plain C locale (ASCII) and for names we do not know.
const CharacterSet& localeSet() {
  static const CharacterSet& set = []() -> const CharacterSet& {
    const locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) return utf8Set();
    const CharacterSet* found = findCharacterSet(nl_langinfo_l(CODESET, locale));
    freelocale(locale);
    return found != nullptr ? *found : utf8Set();
  }();
  return set;
}

}  // namespace

const CharacterSet& terminalCharacterSet() { return localeSet(); }

const CharacterSet& argumentCharacterSet() { return localeSet(); }

}  // namespace quillet::platform
