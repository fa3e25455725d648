/*
 * Lets legacy callers make a job, set its labels, types and type data field by field, and release
 * all jobs together. Each setter clears the last-error cell, finds the job by its handle and makes
 * its checks before it writes, so a refused call leaves the job unchanged.
 */
#include <cstring>

#include "api/job.h"
#include "api/last_error.h"
#include "api/quillet.h"

namespace {

using quillet::api::lastError;

// Stores a failure code in the last-error cell and gives it back, as every job operation does.
std::int32_t fail(std::int32_t code) {
  lastError = code;
  return code;
}

// Index 0 stands for all fields at once, and field n is kept in slot n - 1, which is why
// QLT_MAX_FIELDS itself is still valid.
bool validIndex(std::int32_t index) { return index >= 0 && index <= QLT_MAX_FIELDS; }

// Length of text, counting no further than max + 1 characters: enough to tell "too long".
std::size_t boundedLength(const char* text, std::size_t max) {
  // With max 4, "abcd" gives 4 and "abcdefgh" stops at 5, which the caller takes as too long.
  std::size_t n = 0;
  while (n <= max && text[n] != '\0') ++n;
  return n;
}

// Only the low byte is judged, so 0x142 passes as 'B' (0x42), and QltDllSetType stores that same
// byte. Case counts: 'B' is accepted, 'b' is not.
bool acceptedTypeLetter(std::uint32_t letter) {
  switch (static_cast<char>(letter & 0xFFu)) {
    case 'B':
    case 'D':
    case 'F':
    case 'I':
    case 'L':
    case 'T':
    case 'd':
    case 't':
      return true;
    default:
      return false;
  }
}

}  // namespace

extern "C" {

int32_t QLT_CALL QltDllPrep(const char* sourcePath) {
  return quillet::api::prepareJob(sourcePath, "Qlt1");
}

int32_t QLT_CALL QltDllSetFieldLabel(int32_t handle, int32_t index, const char* label) {
  lastError = 0;
  quillet::api::ConversionJob* job = quillet::api::findJob(handle);
  if (job == nullptr) return fail(QLT_SET_NO_JOB);
  if (!validIndex(index)) return fail(QLT_SET_BAD_INDEX);
  if (label == nullptr) label = "";
  const std::size_t length = boundedLength(label, QLT_LABEL_WIDTH - 1);
  if (length > QLT_LABEL_WIDTH - 1) return fail(QLT_SET_BAD_VALUE);
  // Index 0 clears the labels whatever the text says, but a text that is too long has already been
  // refused above.
  if (index == 0) {
    std::memset(job->fieldLabels, 0, sizeof job->fieldLabels);
  } else {
    std::memcpy(job->fieldLabels[index - 1], label, length);
    job->fieldLabels[index - 1][length] = '\0';
  }
  lastError = 0;
  return 0;
}

int32_t QLT_CALL QltDllSetType(int32_t handle, int32_t index, uint32_t letter) {
  lastError = 0;
  quillet::api::ConversionJob* job = quillet::api::findJob(handle);
  if (job == nullptr) return fail(QLT_SET_NO_JOB);
  if (!validIndex(index)) return fail(QLT_SET_BAD_INDEX);
  if (!acceptedTypeLetter(letter)) return fail(QLT_SET_BAD_VALUE);
  const std::uint32_t stored = letter & 0xFFu;
  // Here index 0 clears nothing: it gives all fields the same letter.
  if (index == 0) {
    for (std::uint32_t& type : job->fieldTypes) type = stored;
  } else {
    job->fieldTypes[index - 1] = stored;
  }
  return 0;
}

int32_t QLT_CALL QltDllSetTypeData(int32_t handle, int32_t index, const char* text) {
  lastError = 0;
  quillet::api::ConversionJob* job = quillet::api::findJob(handle);
  if (job == nullptr) return fail(QLT_SET_NO_JOB);
  if (!validIndex(index)) return fail(QLT_SET_BAD_INDEX);
  // The clearing comes before the text is looked at, so with index 0 even an overlong text is no
  // failure, unlike in QltDllSetFieldLabel.
  if (index == 0) {
    std::memset(job->typeData, 0, sizeof job->typeData);
    return 0;
  }
  if (text == nullptr) text = "";
  const std::size_t length = boundedLength(text, QLT_TYPE_DATA_MAX);
  if (length > QLT_TYPE_DATA_MAX) return fail(QLT_SET_BAD_VALUE);
  std::memcpy(job->typeData[index - 1], text, length);
  job->typeData[index - 1][length] = '\0';
  return 0;
}

int32_t QLT_CALL QltDllReset(int32_t /*ignored*/) {
  lastError = 0;
  quillet::api::releaseAllJobs();
  return 0;
}

}  // extern "C"
