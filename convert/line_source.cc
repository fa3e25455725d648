/*
 * Builds the tallied and composed forms of a line on top of nextText, so that a source need not
 * override either.
 */
#include "convert/line_source.h"

#include "convert/compose/line_record.h"
#include "convert/scan/fields.h"
#include "convert/scan/line_tally.h"

namespace quillet::convert {

std::optional<TalliedLine> LineSource::nextTallied(std::span<char> buffer) {
  const std::optional<std::string_view> text = nextText(buffer);
  if (!text) return std::nullopt;
  // The empty usedFields makes ShapeScan::add, when it needs a count, use the tally's or walk a
  // quoted line's fields.
  return TalliedLine{*text, tallyLine(*text), std::nullopt};
}

std::optional<ComposedLine> LineSource::nextComposed(std::span<char> buffer, std::size_t fieldCount,
                                                     char* out, bool compose) {
  const std::optional<std::string_view> text = nextText(buffer);
  if (!text) return std::nullopt;
  return ComposedLine{compose ? composeLineRecord(*text, fieldCount, out) : 0, isBlankLine(*text)};
}

}  // namespace quillet::convert
