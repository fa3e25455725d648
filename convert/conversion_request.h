#ifndef QUILLET_CONVERT_CONVERSION_REQUEST_H
#define QUILLET_CONVERT_CONVERSION_REQUEST_H

#include <array>
#include <string_view>

#include "format/database_layout.h"

namespace quillet::convert {

// What one conversion is asked to do, as the edge reads it from the caller's records: every text
// already cut to the width its slot gives it, and pointing into the caller's memory, which must
// outlive the conversion. Nothing here is written back; the edge does that.
struct ConversionRequest {
  bool firstLineHasLabels = false;
  bool backup = false;
  bool skipBlankLines = false;
  bool installAfter = false;
  std::string_view databaseName;  // the header keeps 31 characters of it
  std::string_view userName;      // for the install step
  std::string_view password;      // empty: none
  std::string_view infoText;      // as given: the database's copy has its carriage returns blanks
  std::string_view outputPath;    // empty: "quillet.pdb"
  std::array<std::string_view, format::kMaxFields> fieldLabels{};  // empty: none given
  std::array<std::string_view, format::kMaxFields> fieldTypes{};   // the first 4 characters count
  std::array<std::string_view, format::kMaxFields> fieldLengths{};
  // From the job: its source file, creator code and per-field type data.
  std::string_view sourcePath;
  std::string_view creator;
  std::array<std::string_view, format::kMaxFields> typeData{};
};

}  // namespace quillet::convert

#endif
