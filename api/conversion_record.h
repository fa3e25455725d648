#ifndef QUILLET_API_CONVERSION_RECORD_H
#define QUILLET_API_CONVERSION_RECORD_H

#include "api/job.h"
#include "api/quillet.h"
#include "convert/conversion_request.h"

namespace quillet::api {

// The request a caller's ConversionOptions record and job make: each text read within its slot
// (slotText), pointing into options and job, which must outlive the request. Without a job, the
// source path, creator and type data are left empty.
convert::ConversionRequest conversionRequest(const ConversionOptions& options);
convert::ConversionRequest conversionRequest(const ConversionOptions& options,
                                             const ConversionJob& job);

// Makes every carriage return of the info text a blank, in the caller's record, as a conversion
// does once its records are written (the slot's last byte, which only a NUL may hold, is never
// touched).
void blankInfoText(ConversionOptions& options);

}  // namespace quillet::api

#endif
