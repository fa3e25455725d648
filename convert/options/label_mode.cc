/*
 * Settles where labels come from, firstLineHasLabels outranking given labels, and formats fallback
 * labels.
 */
#include "convert/options/label_mode.h"

#include <cstdio>

namespace quillet::convert {

LabelMode labelModeOf(const ConversionRequest& request) {
  if (request.firstLineHasLabels) return LabelMode::firstLine;
  for (const std::string_view label : request.fieldLabels) {
    if (!label.empty()) return LabelMode::given;
  }
  return LabelMode::none;
}

DefaultLabel defaultLabel(std::size_t column) {
  DefaultLabel label{};
  // Columns count from 0, labels from 1, with at least two digits: column 9 gives "Field10".
  std::snprintf(label.text, sizeof label.text, "Field%.2d", static_cast<int>(column) + 1);
  return label;
}

}  // namespace quillet::convert
