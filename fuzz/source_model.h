#ifndef QUILLET_FUZZ_SOURCE_MODEL_H
#define QUILLET_FUZZ_SOURCE_MODEL_H

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "api/quillet.h"

namespace quillet::fuzz {

// What a conversion reads in its settings: the label mode and the labels given.
struct LabelSettings {
  bool firstLineHasLabels = false;
  bool skipBlankLines = false;
  std::array<std::string, QLT_MAX_FIELDS> givenLabels;  // as the conversion reads them
};

// What the conversion of a source must write, worked out with the scanner's own operations
// (readLine, stripLineEnd, takeField, splitRecord, countUsedFields, isBlankLine) and the
// conversion's rules for label modes and record counts. Texts are cut as the reader returns
// them: labels to 25 characters, cells to 1024.
struct SourceModel {
  bool tooManyFields = false;  // first-line labels and a first line of more than 20 fields
  std::size_t fieldCount = 0;
  std::vector<std::string> labels;
  std::vector<std::vector<std::string>> rows;
};

SourceModel modelConversion(const std::string& sourcePath, const LabelSettings& settings);

// The text of a fixed-width field as the conversion reads it: up to its NUL, or its first
// width - 1 bytes when it holds none.
std::string fieldText(const char* field, std::size_t width);

}  // namespace quillet::fuzz

#endif
