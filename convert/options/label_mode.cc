#include "convert/options/label_mode.h"

#include <cstdio>

#include "convert/options/option_text.h"

namespace quillet::convert {

LabelMode labelModeOf(const ConversionOptions& options) {
  if (options.firstLineHasLabels != 0) return LabelMode::firstLine;
  for (const auto& label : options.fieldLabels) {
    if (!slotText(label).empty()) return LabelMode::given;
  }
  return LabelMode::none;
}

DefaultLabel defaultLabel(std::size_t column) {
  DefaultLabel label{};
  std::snprintf(label.text, sizeof label.text, "Field%.2d", static_cast<int>(column) + 1);
  return label;
}

}  // namespace quillet::convert
