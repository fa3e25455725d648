#ifndef QUILLET_CONVERT_OPTIONS_LABEL_MODE_H
#define QUILLET_CONVERT_OPTIONS_LABEL_MODE_H

#include <cstddef>

#include "convert/conversion_request.h"

namespace quillet::convert {

// Where a conversion takes its field labels from, and with them its field count.
enum class LabelMode {
  firstLine,  // the source's first line: its fields are the labels, and it gives no record
  given,      // the request's fieldLabels: as many fields as the last non-empty one says
  none,       // no labels: as many fields as the widest line uses, each labelled "Field%.2d"
};

// firstLine when firstLineHasLabels is set, else given when any fieldLabels entry is not empty,
// else none.
LabelMode labelModeOf(const ConversionRequest& request);

// The label written for column (from 0) when it has none: "Field01" for column 0.
struct DefaultLabel {
  char text[20];  // "Field" and the longest %d of an int (11 characters), with its NUL: 17
};
DefaultLabel defaultLabel(std::size_t column);

}  // namespace quillet::convert

#endif
