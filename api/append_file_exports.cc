#include "api/job.h"
#include "api/last_error.h"
#include "api/quillet.h"
#include "platform/file.h"

namespace {

using quillet::platform::File;

constexpr std::size_t kChunk = 4096;

// Copies the rest of from onto the end of to. On any failure the caller cuts to back.
bool copyAll(File& from, File& to) {
  char buffer[kChunk];  // every read asks for sizeof buffer at most
  for (;;) {
    const std::int64_t got = from.read(buffer, sizeof buffer);
    if (got < 0) return false;
    if (got == 0) return true;
    if (!to.write(buffer, static_cast<std::size_t>(got))) return false;
  }
}

}  // namespace

extern "C" int32_t QLT_CALL QltDllAppendFile(int32_t handle, const char* path) {
  using quillet::api::lastError;
  lastError = 0;
  if (path == nullptr || path[0] == '\0') return lastError = QLT_APPEND_NO_PATH;
  quillet::api::ConversionJob* job = quillet::api::findJob(handle);
  if (job == nullptr) return lastError = QLT_APPEND_NO_JOB;

  File extra = File::openExclusive(path);
  if (!extra.isOpen()) return lastError = QLT_APPEND_OPEN_FILE;
  File source = File::openExclusive(job->sourcePath);
  if (!source.isOpen()) return lastError = QLT_APPEND_OPEN_SOURCE;

  const std::int64_t originalLength = source.seekEnd();
  if (originalLength < 0 || !extra.seek(0)) return lastError = QLT_APPEND_WRITE;
  if (!copyAll(extra, source)) {
    // Never leave the source half-appended: cut it back to what it was.
    source.truncate(originalLength);
    return lastError = QLT_APPEND_WRITE;
  }
  if (!source.close()) {
    // The system could not confirm the bytes: take them back out rather than leave the source
    // in an unknown state.
    File again = File::openExclusive(job->sourcePath);
    if (again.isOpen()) again.truncate(originalLength);
    return lastError = QLT_APPEND_WRITE;
  }
  extra.close();
  quillet::platform::removeFile(path);  // a failed deletion is not reported
  return 0;
}
