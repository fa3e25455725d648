/*
 * Predicts what a conversion must write, for comparison with the database read back.
 * modelConversion reads all lines into memory, takes labels from the first line or the settings,
 * or numbers as many as the widest line needs, then settles the record count and splits the rows.
 * The scanner's own operations cut the text, so the comparison tests the rules around them rather
 * than the operations themselves. An oversized label line ends the work early, with no rows.
 */
#include "fuzz/source_model.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>

#include "convert/scan/fields.h"
#include "convert/scan/read_line.h"
#include "fuzz/fuzz_check.h"
#include "platform/buffered_file.h"

namespace quillet::fuzz {
namespace {

constexpr std::size_t kReaderTextMax = QLT_INFO_WIDTH - 1;
constexpr std::size_t kReaderLabelMax = QLT_LABEL_WIDTH - 1;

std::vector<std::string> readLines(const std::string& path) {
  platform::BufferedReader source(platform::File::openRead(path.c_str()));
  FUZZ_CHECK(source.isOpen());
  std::vector<char> buffer(convert::kLineBufferSize);
  std::vector<std::string> lines;
  while (char* line = convert::readLine(buffer, source))
    lines.emplace_back(convert::stripLineEnd(line));
  return lines;
}

std::vector<std::string> walkFields(std::string line) {
  std::vector<std::string> fields;
  char* start = line.data();
  for (;;) {
    const convert::Field field = convert::takeField(start);
    fields.emplace_back(field.text);
    if (field.last()) return fields;
    start = field.next;
  }
}

// The cells point into line, so they are copied out before it goes. splitRecord must set each one
// even for a short line, since strlen reads them all.
std::vector<std::string> cellsOf(std::string line, std::size_t count) {
  std::vector<const char*> cells(count);
  convert::splitRecord(line.data(), cells);
  std::vector<std::string> texts;
  for (const char* cell : cells)
    texts.emplace_back(cell, std::min(std::strlen(cell), kReaderTextMax));
  return texts;
}

std::string numberedLabel(std::size_t column) {
  char text[16];
  std::snprintf(text, sizeof text, "Field%.2d", static_cast<int>(column + 1));
  return text;
}

}  // namespace

std::string fieldText(const char* field, std::size_t width) {
  const void* nul = std::memchr(field, 0, width);
  return std::string(field, nul ? static_cast<const char*>(nul) - field : width - 1);
}

SourceModel modelConversion(const std::string& sourcePath, const LabelSettings& settings) {
  const std::vector<std::string> lines = readLines(sourcePath);
  SourceModel model;
  std::vector<std::string> labels;

  // First-line labels win over given ones; given labels count when at least one is not empty.
  const bool givenMode = !settings.firstLineHasLabels &&
                         std::any_of(settings.givenLabels.begin(), settings.givenLabels.end(),
                                     [](const std::string& label) { return !label.empty(); });
  const bool noneMode = !settings.firstLineHasLabels && !givenMode;

  if (settings.firstLineHasLabels && !lines.empty()) {
    labels = walkFields(lines[0]);
    if (labels.size() > QLT_MAX_FIELDS) {
      model.tooManyFields = true;
      return model;
    }
  } else if (givenMode && !lines.empty()) {
    for (std::size_t i = 0; i < QLT_MAX_FIELDS; ++i) {
      // The last label given sets the field count: with only labels 1 and 3 there are 3 fields,
      // and the second becomes Field02.
      if (!settings.givenLabels[i].empty()) labels.resize(i + 1);
    }
    for (std::size_t i = 0; i < labels.size(); ++i) labels[i] = settings.givenLabels[i];
  }

  // First pass: the widest used-field count (none mode) and the last non-blank line.
  std::size_t widest = 0;
  // Starts at 1 because the first line counts even when blank: without first-line labels, a source
  // of blank lines alone has one record unless blanks are skipped.
  std::size_t upToLastNonBlank = 1;
  for (std::size_t i = noneMode ? 0 : 1; i < lines.size(); ++i) {
    if (convert::isBlankLine(lines[i].c_str())) continue;
    upToLastNonBlank = i + 1;
    // More than 20 used fields are cut to 20 here, not refused.
    if (noneMode)
      widest = std::min<std::size_t>(std::max(widest, convert::countUsedFields(lines[i].c_str())),
                                     QLT_MAX_FIELDS);
  }
  if (noneMode) labels.resize(widest);
  model.fieldCount = labels.size();
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const std::string& label = labels[i].empty() ? numberedLabel(i) : labels[i];
    model.labels.push_back(label.substr(0, kReaderLabelMax));
  }

  std::size_t recordCount = std::min(lines.size(), upToLastNonBlank);
  if (settings.firstLineHasLabels) recordCount = recordCount > 0 ? recordCount - 1 : 0;

  // Second pass: one row per line after the label line, blank lines skipped when asked.
  for (std::size_t i = settings.firstLineHasLabels ? 1 : 0;
       i < lines.size() && model.rows.size() < recordCount; ++i) {
    if (settings.skipBlankLines && convert::isBlankLine(lines[i].c_str())) {
      // The count included this line. For the lines a, blank, b, blank it falls from 3 to 2, so
      // the walk ends after b.
      --recordCount;
      continue;
    }
    model.rows.push_back(cellsOf(lines[i], model.fieldCount));
  }
  return model;
}

}  // namespace quillet::fuzz
