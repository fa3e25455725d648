#ifndef QUILLET_TEXT_FIELD_TEXTS_H
#define QUILLET_TEXT_FIELD_TEXTS_H

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "api/quillet.h"

namespace quillet::text {

using FieldTexts = std::array<std::optional<std::string>, QLT_MAX_FIELDS>;

// The N=TEXT items of one option (TEXT may itself hold '='), by field, added to texts. Gives
// what is wrong, naming the option: an item that is not N=TEXT with N from 1 to 20, or a field
// given twice; empty when every item was taken.
std::string parseFieldTexts(const std::vector<std::string>& items, const char* option,
                            FieldTexts& texts);

}  // namespace quillet::text

#endif
