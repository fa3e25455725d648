/*
 * Keeps one constant table of character sets and looks entries up in it by name or by code page. A
 * wanted name is folded once, then compared with each entry's folded name and aliases in table
 * order, so the first match wins. The pointers and references handed out lead into the table
 * itself, which lasts as long as the program: callers free nothing.
 */
#include <cctype>
#include <string>
#include <string_view>

#include "platform/character_set.h"

namespace quillet::platform {
namespace {

// The sets both platforms convert. UTF-16 has no Windows converter of its own (it is the
// system's wide text), so the Windows side handles code pages 1200 and 1201 itself.
constexpr CharacterSet kSets[] = {
    {"UTF-8", "utf8 cp65001", "UTF-8", 65001, true},
    {"UTF-16LE", "", "UTF-16LE", 1200, false},
    {"UTF-16BE", "", "UTF-16BE", 1201, false},
    {"Windows-1252", "cp1252 ansi", "CP1252", 1252, true},
    {"Windows-1250", "cp1250", "CP1250", 1250, true},
    {"Windows-1251", "cp1251", "CP1251", 1251, true},
    {"Windows-1253", "cp1253", "CP1253", 1253, true},
    {"Windows-1254", "cp1254", "CP1254", 1254, true},
    {"Windows-1255", "cp1255", "CP1255", 1255, true},
    {"Windows-1256", "cp1256", "CP1256", 1256, true},
    {"Windows-1257", "cp1257", "CP1257", 1257, true},
    {"Windows-1258", "cp1258", "CP1258", 1258, true},
    {"ISO-8859-1", "latin1 l1", "ISO-8859-1", 28591, true},
    {"ISO-8859-2", "latin2 l2", "ISO-8859-2", 28592, true},
    {"ISO-8859-5", "cyrillic", "ISO-8859-5", 28595, true},
    {"ISO-8859-7", "greek", "ISO-8859-7", 28597, true},
    {"ISO-8859-9", "latin5 l5", "ISO-8859-9", 28599, true},
    {"ISO-8859-15", "latin9 l9", "ISO-8859-15", 28605, true},
    {"IBM437", "cp437", "CP437", 437, true},
    {"IBM850", "cp850", "CP850", 850, true},
    {"Macintosh", "macroman mac", "MACINTOSH", 10000, true},
    {"KOI8-R", "", "KOI8-R", 20866, true},
    {"KOI8-U", "", "KOI8-U", 21866, true},
    {"Shift_JIS", "sjis cp932 windows-31j", "CP932", 932, false},
    {"GBK", "cp936", "CP936", 936, false},
    {"Big5", "cp950", "CP950", 950, false},
    {"Windows-949", "cp949 uhc euc-kr", "CP949", 949, false},
};

// Both "CP_1252" and "cp-1252" become "cp1252"; a tab or other separator stays and spoils the
// match.
std::string folded(std::string_view name) {
  std::string out;
  for (const char c : name) {
    if (c == '-' || c == '_' || c == ' ') continue;
    // tolower is undefined for negative values, which bytes from 0x80 on are where char is signed.
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// Expects wanted already folded, since only the table's side is folded here.
bool namedBy(const CharacterSet& set, const std::string& wanted) {
  if (folded(set.name) == wanted) return true;
  std::string_view aliases = set.aliases;
  while (!aliases.empty()) {
    const std::size_t blank = aliases.find(' ');
    if (folded(aliases.substr(0, blank)) == wanted) return true;
    // After the last alias blank is npos, and npos + 1 wraps to 0: without this break nothing
    // would be removed and the loop would never end.
    if (blank == std::string_view::npos) break;
    aliases.remove_prefix(blank + 1);
  }
  return false;
}

}  // namespace

const CharacterSet* findCharacterSet(std::string_view name) {
  const std::string wanted = folded(name);
  // A name such as "--" folds to nothing and names no set.
  if (wanted.empty()) return nullptr;
  for (const CharacterSet& set : kSets) {
    if (namedBy(set, wanted)) return &set;
  }
  return nullptr;
}

const CharacterSet* characterSetOfCodePage(unsigned codePage) {
  for (const CharacterSet& set : kSets) {
    if (set.codePage == codePage) return &set;
  }
  return nullptr;
}

std::string characterSetNames() {
  std::string names;
  for (const CharacterSet& set : kSets) names += std::string(names.empty() ? "" : ", ") + set.name;
  return names;
}

// These four rely on the order of the table's first rows, so new sets belong after them.
const CharacterSet& utf8Set() { return kSets[0]; }
const CharacterSet& utf16LeSet() { return kSets[1]; }
const CharacterSet& utf16BeSet() { return kSets[2]; }
const CharacterSet& windows1252Set() { return kSets[3]; }

}  // namespace quillet::platform
