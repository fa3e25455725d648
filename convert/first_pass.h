#ifndef QUILLET_CONVERT_FIRST_PASS_H
#define QUILLET_CONVERT_FIRST_PASS_H

#include <cstdint>
#include <span>

#include "api/quillet.h"
#include "convert/line_source.h"
#include "convert/options/label_mode.h"
#include "convert/source_shape.h"

namespace quillet::convert {

// Reads every line of the source once, from where it stands, and settles its shape for the label
// mode: labels, field count, record and row counts. Lines are read into line (kLineBufferSize
// bytes); in first-line mode the label line is kept in labelLine (as many bytes), where the labels
// point. Given labels point into the options' slots. Gives 0, QLT_CONV_TOO_MANY_FIELDS (a label
// line of more than 20 fields) or QLT_CONV_SOURCE (a read failed: the source cannot be read to
// its end).
std::int32_t scanSource(const ConversionOptions& options, LabelMode mode, LineSource& source,
                        std::span<char> line, std::span<char> labelLine, SourceShape& shape);

}  // namespace quillet::convert

#endif
