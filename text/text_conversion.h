#ifndef QUILLET_TEXT_TEXT_CONVERSION_H
#define QUILLET_TEXT_TEXT_CONVERSION_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/character_set.h"
#include "text/conversion_settings.h"

namespace quillet::text {

// What a conversion of delimited text of any common dialect is asked to do. Texts are in
// textSet (UTF-8 unless the caller's texts come in another set); file names are the caller's.
struct TextRequest {
  ConvertArguments arguments;
  const platform::CharacterSet* textSet = nullptr;  // nullptr: UTF-8
  std::optional<std::string> passwordFile;          // read for the password instead
  std::optional<std::string> encoding;              // the source's set, by name; found if none
  std::string deviceEncoding = "Windows-1252";      // the database's set, by name
  std::optional<std::string> separator;             // one character, or "tab"; found if none
  std::optional<std::string> columns;               // a columns list, as "1,3,5-7" or "Name"
  bool dropExtraColumns = false;
  bool dropExtraCells = false;
  bool substitute = false;
  // The source is in the library's own form and read by its own rules, as it is.
  bool raw = false;
  // Hears of records written (done of total) now and then; false cancels the conversion.
  std::function<bool(std::size_t done, std::size_t total)> progress;
  bool check = false;      // decide and report, write nothing
  bool noClobber = false;  // refuse to replace a file of the database's name
  bool quoteNone = false;  // every double quote is text
  // With check: hears the label row (number 0) and the first previewRows data rows, their cells
  // in UTF-8 as they would be stored.
  std::function<void(std::size_t row, const std::vector<std::string>& cells)> preview;
  std::size_t previewRows = 5;
  // More records than a database holds go into numbered databases (split_parts.h).
  bool split = false;
};

// How a conversion ended.
enum class Outcome : std::int32_t {
  done = 0,
  refused = 1,    // the arguments or the source: nothing was written
  failed = 2,     // the system or the library: a read, a write, memory
  changed = 3,    // the source changed while it was read; nothing was written
  cancelled = 4,  // the progress callback asked it to stop; nothing was written
};

// How a setting came to be.
enum class Origin : std::int32_t { given = 0, found = 1, assumed = 2, marked = 3 };

// The line ends a source used.
enum class LineEnds : std::int32_t { none = 0, crlf = 1, lf = 2, cr = 3, mixed = 4 };

// What a conversion found and did, and what it refused.
struct TextReport {
  Outcome outcome = Outcome::done;
  // One text per refusal or warning, "what is wrong; what to do", as the caller shows it,
  // prefixed by the file it is about where it is about one; warnings say what was allowed.
  std::vector<std::string> refusals, warnings;
  std::size_t row = 0, column = 0;  // where the first refusal points, 0 where it names none
  std::int32_t libraryCode = 0;     // a QLT_CONV_ code when the conversion itself failed
  std::string written;              // the database file, as the caller named it
  const platform::CharacterSet* sourceSet = nullptr;
  Origin sourceSetOrigin = Origin::found;
  char separator = ',';
  Origin separatorOrigin = Origin::found;
  LineEnds lineEnds = LineEnds::none;
  std::size_t rows = 0;     // data rows read up to the last that is not blank
  std::size_t fields = 0;   // of the database
  std::size_t records = 0;  // of the database, or of all the parts together
  std::size_t parts = 0;    // databases written (with check: that would be)
  std::string lastWritten;  // with more than one part, the last one's file
};

// Reads the source named by the request, decides, and writes the database beside its target
// in one go: no copy of the source, no reading back of the output. Holds no state outside the
// call.
TextReport convertText(const TextRequest& request);

}  // namespace quillet::text

#endif
