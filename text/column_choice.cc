/*
 * Cuts the list at its commas and tries each item as a label, then as a number, then as a range.
 * Accepted columns pass through one helper that refuses repeats and stores them counted from 0, in
 * the order given. The first error ends the walk and is returned in place of the columns.
 */
#include "text/column_choice.h"

#include <algorithm>
#include <optional>

#include "text/escaped_text.h"

namespace quillet::text {
namespace {

bool allDigits(std::string_view text) {
  // Nine digits give at most 999999999, which fits a 32-bit size_t, so numberOf cannot overflow on
  // text that passed here.
  return !text.empty() && text.size() <= 9 &&
         text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::size_t numberOf(std::string_view digits) {
  std::size_t n = 0;
  for (const char c : digits) n = n * 10 + static_cast<std::size_t>(c - '0');
  return n;
}

}  // namespace

ColumnChoice chooseColumns(std::string_view list, const LabelColumn& labels,
                           std::size_t columnCount) {
  std::vector<std::size_t> chosen;
  const std::string count = std::to_string(columnCount);
  auto pick = [&](std::size_t column, std::string_view item) -> std::string {
    if (std::find(chosen.begin(), chosen.end(), column) != chosen.end()) {
      return "--columns: column " + std::to_string(column + 1) + " (" + escaped(item) +
             ") is picked twice; name each column once";
    }
    chosen.push_back(column);
    return {};
  };
  for (;;) {
    const std::size_t comma = list.find(',');
    const std::string_view item = list.substr(0, comma);
    std::string error;
    const std::optional<std::size_t> label = labels ? labels(item) : std::nullopt;
    const std::size_t dash = item.find('-');
    // Tested before the label, so an empty item is refused even if a column has an empty label.
    if (item.empty()) {
      error =
          "--columns: an item of the list is empty; give numbers, ranges or labels, "
          "separated by commas";
    } else if (label) {
      error = pick(*label, item);
    } else if (allDigits(item)) {
      const std::size_t n = numberOf(item);
      if (n < 1 || n > columnCount) {
        error = "--columns: there is no column " + escaped(item) + "; the source has " + count +
                " columns";
      } else {
        error = pick(n - 1, item);
      }
    } else if (dash != std::string_view::npos && allDigits(item.substr(0, dash)) &&
               allDigits(item.substr(dash + 1))) {
      const std::size_t from = numberOf(item.substr(0, dash));
      const std::size_t to = numberOf(item.substr(dash + 1));
      // Checked before anything is picked: "5-3" and "0-2" fail here, while "2-4" goes on to pick
      // 1, 2 and 3.
      if (from < 1 || from > to || to > columnCount) {
        error = "--columns: the range " + escaped(item) + " is not within 1-" + count +
                ", first to last";
      }
      for (std::size_t n = from; error.empty() && n <= to; ++n) error = pick(n - 1, item);
    } else {
      error = "--columns: " + escaped(item) +
              " is no column number, range or label of the first row" +
              (!labels ? " (labels count with --first-line-labels)" : "");
    }
    if (!error.empty()) return error;
    if (comma == std::string_view::npos) break;
    // After a trailing comma, as in "1,", the list is empty but the loop runs once more and
    // refuses the empty item.
    list.remove_prefix(comma + 1);
  }
  return chosen;
}

}  // namespace quillet::text
