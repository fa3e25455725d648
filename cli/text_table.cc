/*
 * Lays out rows in columns for a terminal, counting the columns shown rather than bytes. Rows go
 * through measure first, which widens the columns to fit; line and rule then pad by those widths.
 * A row measured after output has begun could shift the columns, and neither a row nor a rule may
 * have more columns than were measured.
 */
#include "cli/text_table.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "text/utf8.h"

namespace quillet::cli {
namespace {
using text::codePointAt;
using text::isContinuationByte;

struct Range {
  std::uint32_t first, last;
};

// Characters that take no column of their own: combining marks and zero-width formatting.
constexpr Range kZeroWidth[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A}, {0x064B, 0x065F},
    {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},
    {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x2064}, {0x20D0, 0x20FF}, {0xFE00, 0xFE0F},
    {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF},
};

// East Asian wide and full-width characters, which take two columns.
constexpr Range kDoubleWidth[] = {
    {0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},
    {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F},
    {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

template <std::size_t N>
bool within(const Range (&ranges)[N], std::uint32_t c) {
  return std::any_of(std::begin(ranges), std::end(ranges),
                     [c](const Range& r) { return c >= r.first && c <= r.last; });
}

}  // namespace

std::size_t displayWidth(std::string_view utf8) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    // A character is counted once, at its first byte: e followed by U+0301 takes 1 + 0 columns,
    // U+65E5 takes 2.
    if (isContinuationByte(utf8[i])) continue;
    const std::uint32_t c = codePointAt(utf8, i);
    if (within(kZeroWidth, c)) continue;
    width += within(kDoubleWidth, c) ? 2 : 1;
  }
  return width;
}

void TextTable::measure(const ShownRow& row) {
  if (widths_.size() < row.size()) widths_.resize(row.size(), 0);
  for (std::size_t i = 0; i < row.size(); ++i) widths_[i] = std::max(widths_[i], row[i].width);
}

std::string TextTable::line(const ShownRow& row) const {
  std::string text;
  std::size_t pending = 0;  // blanks owed before the next text, dropped at the line's end
  // With widths 5 and 3, the cells ab and x give ab, 3 + 2 blanks, then x; the 2 blanks still owed
  // are never written.
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (i > 0) pending += 2;
    if (!row[i].bytes.empty()) {
      text.append(pending, ' ');
      pending = 0;
      text += row[i].bytes;
    }
    // The min keeps the unsigned difference from wrapping when a cell is wider than its measured
    // column.
    pending += widths_[i] - std::min(widths_[i], row[i].width);
  }
  return text;
}

std::string TextTable::rule(std::size_t columns) const {
  ShownRow dashes;
  for (std::size_t i = 0; i < columns; ++i) {
    dashes.push_back({std::string(widths_[i], '-'), widths_[i]});
  }
  return line(dashes);
}

}  // namespace quillet::cli
