/*
 * Sorts N=TEXT items into slots by field number and stops at the first bad one; the items before
 * it stay stored in texts.
 */
#include "text/field_texts.h"

#include "text/escaped_text.h"

namespace quillet::text {

std::string parseFieldTexts(const std::vector<std::string>& items, const char* option,
                            FieldTexts& texts) {
  for (const std::string& item : items) {
    // The first '=' splits the item, so 3=a=b gives field 3 the text a=b.
    const std::size_t equals = item.find('=');
    const std::string number = item.substr(0, equals);
    int field = 0;
    const bool digits = !number.empty() && number.size() <= 2 &&
                        number.find_first_not_of("0123456789") == std::string::npos;
    // At most two digits get here, so stoi can neither throw nor overflow: 07 is field 7, while
    // 007 is refused.
    if (digits) field = std::stoi(number);
    if (equals == std::string::npos || !digits || field < 1 || field > QLT_MAX_FIELDS) {
      return std::string(option) + " " + escaped(item) +
             ": give a field number from 1 to 20, then '=' and the text, as in " + option +
             " 1=TEXT";
    }
    if (texts[field - 1]) {
      return std::string(option) + " " + number + ": field " + number +
             " is given twice; give each field once";
    }
    texts[field - 1] = item.substr(equals + 1);
  }
  return {};
}

}  // namespace quillet::text
