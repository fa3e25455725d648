#include "convert/file_lines.h"

#include "convert/scan/read_line.h"

namespace quillet::convert {

std::optional<std::string_view> FileLines::nextText(std::span<char> buffer) {
  return nextLineText(buffer, reader_);
}

std::optional<TalliedLine> FileLines::nextTallied(std::span<char> buffer) {
  if (std::optional<TalliedLine> tallied = takeTalliedLine(reader_)) return tallied;
  return LineSource::nextTallied(buffer);
}

std::optional<ComposedLine> FileLines::nextComposed(std::span<char> buffer, std::size_t fieldCount,
                                                    char* out, bool compose) {
  // The one-scan composer writes into out whether or not the record is wanted.
  if (std::optional<ComposedLine> composed = takeComposedLine(reader_, fieldCount, out)) {
    return composed;
  }
  return LineSource::nextComposed(buffer, fieldCount, out, compose);
}

}  // namespace quillet::convert
