#include <string>

#include "api/conversion_record.h"
#include "api/job.h"
#include "api/last_error.h"
#include "api/quillet.h"
#include "convert/options/output_name.h"
#include "convert/run_conversion.h"

extern "C" {

// The caller's record is read into a request before the conversion and changed only after it:
// the info text's carriage returns become blanks once the records were read into a database,
// before the written file is queued.
int32_t QLT_CALL QltDllConv(int32_t handle, ConversionOptions* options) {
  quillet::api::lastError = 0;
  quillet::api::ConversionJob* job = quillet::api::findJob(handle);
  if (job == nullptr) {
    quillet::api::lastError = QLT_CONV_NO_JOB;
    return QLT_CONV_NO_JOB;
  }
  // Callers always pass a record; one that passes none has given no database name.
  if (options == nullptr) return QLT_CONV_NO_NAME;
  const quillet::convert::ConversionRequest request =
      quillet::api::conversionRequest(*options, *job);
  const quillet::convert::Converted converted = quillet::convert::convertSourceFile(request);
  if (converted.recordsRead) quillet::api::blankInfoText(*options);
  if (converted.status != 0 || !request.installAfter) return converted.status;
  // Only the install step may write the last-error cell.
  const std::string user(request.userName);
  const std::string path = quillet::convert::outputName(request.outputPath);
  return QltDllInstallOneFile(user.c_str(), path.c_str()) != 0 ? QLT_CONV_INSTALL : 0;
}

}  // extern "C"
