#ifndef QUILLET_API_JOB_H
#define QUILLET_API_JOB_H

#include <cstdint>

#include "api/quillet.h"

namespace quillet::api {

// What a conversion needs besides its options: the source file, the creator code and per-field
// type data. A conversion keeps nothing in the job, so converting again needs no more memory.
struct ConversionJob {
  ConversionJob* next = nullptr;  // the next older job
  std::uint32_t self = 0;         // the handle; every lookup compares against it
  std::uint32_t fieldTypes[QLT_MAX_FIELDS] = {};
  char fieldLabels[QLT_MAX_FIELDS][QLT_LABEL_WIDTH] = {};     // longer labels are refused
  char creator[5] = {};                                       // createJob keeps 4 characters
  char typeData[QLT_MAX_FIELDS][QLT_TYPE_DATA_MAX + 1] = {};  // longer texts are refused
  char sourcePath[QLT_SOURCE_PATH_MAX + 1] = {};  // createJob cuts a path to 250 characters
};

struct CreatedJob {
  std::int32_t handle;  // 0 when no job was made
  std::int32_t status;  // 0, QLT_PREP_NO_SOURCE or QLT_PREP_NO_MEMORY
};

// Makes a job for sourcePath with the first four characters of creator and puts it at the
// front of the job list. Does not touch the last-error cell.
CreatedJob createJob(const char* sourcePath, const char* creator);

// createJob for the exported operations that make jobs: gives the handle, or 0, and leaves the
// status in the last-error cell.
std::int32_t prepareJob(const char* sourcePath, const char* creator);

// The live job whose handle this is, or nullptr.
ConversionJob* findJob(std::int32_t handle);

// Releases every job; every handle given out so far names no job afterwards.
void releaseAllJobs();

}  // namespace quillet::api

#endif
