#include "api/job.h"
#include "api/last_error.h"
#include "api/quillet.h"
#include "convert/run_conversion.h"

extern "C" {

int32_t QLT_CALL QltDllConv(int32_t handle, ConversionOptions* options) {
  quillet::api::lastError = 0;
  quillet::api::ConversionJob* job = quillet::api::findJob(handle);
  if (job == nullptr) {
    quillet::api::lastError = QLT_CONV_NO_JOB;
    return QLT_CONV_NO_JOB;
  }
  // Callers always pass a record; one that passes none has given no database name.
  if (options == nullptr) return QLT_CONV_NO_NAME;
  return quillet::convert::runConversion(*job, *options);
}

}  // extern "C"
