/*
 * Owns the process's conversion jobs in a linked list, newest first, from createJob until
 * releaseAllJobs deletes them. Callers hold only a number, which findJob turns back into a job by
 * walking the list.
 */
#include <cstring>
#include <new>

#include "api/job.h"
#include "api/last_error.h"

namespace quillet::api {
namespace {

ConversionJob* jobList = nullptr;

// Handles come from a counter, not from addresses: they fit 32 bits on every build and a
// handle from before a reset never names a later job.
std::uint32_t lastHandle = 0;

std::uint32_t nextHandle() {
  ++lastHandle;
  // 0 means "no job" to callers, so a counter that wraps round to it goes on at 1.
  if (lastHandle == 0 || static_cast<std::int32_t>(lastHandle) == 0) lastHandle = 1;
  return lastHandle;
}

// Writes up to max + 1 bytes, the NUL included: with max 4, "Quill" is kept as "Quil" and fills
// the creator's 5 bytes.
void copyCut(char* destination, const char* source, std::size_t max) {
  std::size_t n = 0;
  while (n < max && source[n] != '\0') ++n;
  std::memcpy(destination, source, n);
  destination[n] = '\0';
}

}  // namespace

CreatedJob createJob(const char* sourcePath, const char* creator) {
  if (sourcePath == nullptr || sourcePath[0] == '\0') return {0, QLT_PREP_NO_SOURCE};
  auto* job = new (std::nothrow) ConversionJob{};
  if (job == nullptr) return {0, QLT_PREP_NO_MEMORY};
  job->self = nextHandle();
  copyCut(job->sourcePath, sourcePath, QLT_SOURCE_PATH_MAX);
  copyCut(job->creator, creator != nullptr ? creator : "", 4);
  job->next = jobList;
  jobList = job;
  return {static_cast<std::int32_t>(job->self), 0};
}

std::int32_t prepareJob(const char* sourcePath, const char* creator) {
  const CreatedJob made = createJob(sourcePath, creator);
  // Success stores 0, so a code left by an earlier call is cleared as well.
  lastError = made.status;
  return made.handle;
}

ConversionJob* findJob(std::int32_t handle) {
  for (ConversionJob* job = jobList; job != nullptr; job = job->next) {
    // A handle above 0x7FFFFFFF reaches the caller as a negative number; the cast brings back the
    // value kept in self.
    if (job->self == static_cast<std::uint32_t>(handle)) return job;
  }
  return nullptr;
}

void releaseAllJobs() {
  ConversionJob* job = jobList;
  jobList = nullptr;
  while (job != nullptr) {
    // The link must be read before the delete, which frees the job that holds it.
    ConversionJob* next = job->next;
    delete job;
    job = next;
  }
}

}  // namespace quillet::api
