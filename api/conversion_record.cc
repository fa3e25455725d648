/*
 * Reads the fixed text slots of a caller's record, and of a job if there is one, into a conversion
 * request. Once the conversion is over, the record's info text can be edited in place.
 */
#include "api/conversion_record.h"

#include <cstddef>

#include "api/slot_text.h"

namespace quillet::api {

convert::ConversionRequest conversionRequest(const ConversionOptions& options) {
  convert::ConversionRequest request;
  request.firstLineHasLabels = options.firstLineHasLabels != 0;
  request.backup = options.backupFlag != 0;
  request.skipBlankLines = options.skipBlankLines != 0;
  request.installAfter = options.installAfter != 0;
  request.databaseName = slotText(options.databaseName);
  request.userName = slotText(options.userName);
  request.password = slotText(options.password);
  request.infoText = slotText(options.infoText);
  request.outputPath = slotText(options.outputPath);
  for (std::size_t i = 0; i < QLT_MAX_FIELDS; ++i) {
    request.fieldLabels[i] = slotText(options.fieldLabels[i]);
    request.fieldTypes[i] = slotText(options.fieldTypes[i]);
    request.fieldLengths[i] = slotText(options.fieldLengths[i]);
  }
  return request;
}

// Labels, types and lengths come from the options alone; the job adds the type data, source path
// and creator.
convert::ConversionRequest conversionRequest(const ConversionOptions& options,
                                             const ConversionJob& job) {
  convert::ConversionRequest request = conversionRequest(options);
  for (std::size_t i = 0; i < QLT_MAX_FIELDS; ++i) request.typeData[i] = slotText(job.typeData[i]);
  request.sourcePath = slotText(job.sourcePath);
  request.creator = slotText(job.creator);
  return request;
}

// The request's infoText points at these same bytes, so this must wait until the conversion has
// read them. One character replaces one, so the length stays as it was: "a\r\nb" becomes "a \nb".
void blankInfoText(ConversionOptions& options) {
  const std::size_t length = slotText(options.infoText).size();
  for (std::size_t i = 0; i < length; ++i) {
    if (options.infoText[i] == '\r') options.infoText[i] = ' ';
  }
}

}  // namespace quillet::api
