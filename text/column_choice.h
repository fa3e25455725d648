#ifndef QUILLET_TEXT_COLUMN_CHOICE_H
#define QUILLET_TEXT_COLUMN_CHOICE_H

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quillet::text {

// The columns that a --columns list picks, in its order, counted from 0; or why the list
// cannot be used. Items are separated by commas: a column number from 1, a range "5-7", or
// a label of the first row, which labels finds (empty when the source has no label row). A label
// that is also a number counts as the label. No column may be picked twice.
using ColumnChoice = std::variant<std::vector<std::size_t>, std::string>;
// The first column whose label is the text, or nothing.
using LabelColumn = std::function<std::optional<std::size_t>(std::string_view label)>;
ColumnChoice chooseColumns(std::string_view list, const LabelColumn& labels,
                           std::size_t columnCount);

}  // namespace quillet::text

#endif
