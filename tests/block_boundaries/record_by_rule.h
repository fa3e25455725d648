#ifndef QUILLET_TESTS_BLOCK_BOUNDARIES_RECORD_BY_RULE_H
#define QUILLET_TESTS_BLOCK_BOUNDARIES_RECORD_BY_RULE_H

#include <string>
#include <vector>

#include "convert/scan/fields.h"
#include "format/database_layout.h"

namespace quillet::test {

// The record body of a line's text by the field rules themselves: the text split in place on a
// copy, then each cell written up to its terminating zero.
inline std::string recordByRule(const std::string& text, std::size_t fieldCount) {
  std::vector<char> copy(text.begin(), text.end());
  copy.push_back('\0');
  std::vector<const char*> cells(fieldCount);
  convert::splitRecord(copy.data(), cells);
  std::string body(reinterpret_cast<const char*>(format::kRecordMarker.data()),
                   format::kRecordMarkerSize);
  for (std::size_t j = 0; j < fieldCount; ++j) {
    body += '\0';
    body += static_cast<char>(j);
    body += cells[j];
  }
  body += '\0';
  body += static_cast<char>(format::kFieldListEnd);
  return body;
}

}  // namespace quillet::test

#endif
