#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "own_aide/inst_aide.h"
#include "own_aide/install_queue.h"
#include "own_aide/own_folder.h"
#include "own_aide/users_file.h"
#include "platform/small_file.h"

namespace {

// The aide built with INSTAIDE_UNTERMINATED_TEXTS behaves as a careless aide does: a text that
// does not fit fills the whole buffer, without its NUL, and counts as written. Tests use it to
// see that callers never read past their own buffers.
#if defined(INSTAIDE_UNTERMINATED_TEXTS)
constexpr bool kFillsWithoutNul = true;
#else
constexpr bool kFillsWithoutNul = false;
#endif

// Copies text with its NUL into buffer of *size bytes and gives the bytes written, or -1 when
// it does not fit (then *size says how much is needed).
std::int32_t copyText(const std::string& text, char* buffer, std::int32_t* size) {
  const std::size_t needed = text.size() + 1;
  const std::size_t room = static_cast<std::size_t>(*size);  // at least 1: the exports check
  if (needed <= room) {
    std::memcpy(buffer, text.c_str(), needed);
    *size = static_cast<std::int32_t>(needed);
    return *size;
  }
  if (kFillsWithoutNul) {
    std::memcpy(buffer, text.data(), room);
    return *size;
  }
  *size = static_cast<std::int32_t>(needed);
  return -1;
}

// What PltGetPath reports: the first line of reported-path.txt when there is one, else the
// path of the users file.
std::string reportedPath() {
  const std::optional<std::string> override =
      quillet::platform::readSmallFile(instaide::inOwnFolder("reported-path.txt").c_str(),
                                       quillet::platform::kSettingsFileLimit, true);
  if (override) {
    std::string line = override->substr(0, override->find('\n'));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }
  return instaide::inOwnFolder("users.txt");
}

std::vector<std::string> listedUsers() {
  return instaide::readUsersFile(instaide::inOwnFolder("users.txt"));
}

}  // namespace

// No exception leaves an export: a failure inside becomes the export's own failure result.
extern "C" {

int32_t PLT_CALL PltGetPath(int32_t kind, char* buffer, int32_t* size) {
  if (kind != PLT_PATH_USERS || buffer == nullptr || size == nullptr || *size < 1) {
    return PLT_PATH_BAD_KIND;
  }
  try {
    const std::string path = reportedPath();
    if (path.empty()) return PLT_PATH_NO_FOLDER;
    return copyText(path, buffer, size) < 0 ? PLT_PATH_NO_ROOM : 0;
  } catch (...) {
    return PLT_PATH_NO_FOLDER;
  }
}

int32_t PLT_CALL PltGetUserCount(void) {
  try {
    return static_cast<int32_t>(listedUsers().size());
  } catch (...) {
    return 0;
  }
}

int32_t PLT_CALL PltGetUser(int32_t index, char* buffer, int32_t* size) {
  if (buffer == nullptr || size == nullptr || *size < 1 || index < 0) return PLT_USER_NONE;
  try {
    const std::vector<std::string> users = listedUsers();
    if (static_cast<std::size_t>(index) >= users.size()) return PLT_USER_NONE;
    const std::int32_t written = copyText(users[static_cast<std::size_t>(index)], buffer, size);
    return written < 0 ? PLT_USER_NO_ROOM : written;
  } catch (...) {
    return PLT_USER_NONE;
  }
}

int32_t PLT_CALL QuilletAideVersion(void) { return QUILLET_AIDE_VERSION; }

int32_t PLT_CALL PltInstallFile(const char* user, const char* path) {
  if (user == nullptr || path == nullptr) return PLT_BAD_NAME;
  try {
    return instaide::queueFile(user, path);
  } catch (...) {
    return PLT_QUEUE_FAILED;
  }
}

int32_t PLT_CALL PltRemoveInstallFile(const char* user, const char* file) {
  if (user == nullptr || file == nullptr) return PLT_BAD_NAME;
  try {
    return instaide::withdrawFile(user, file);
  } catch (...) {
    return PLT_QUEUE_FAILED;
  }
}

}  // extern "C"
