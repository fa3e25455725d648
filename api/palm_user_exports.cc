#include <cstring>

#include "aide_client/aide_loader.h"
#include "aide_client/desktop_folder.h"
#include "api/quillet.h"

namespace {

using quillet::aide_client::findDesktopFolder;
using quillet::aide_client::InstallAide;
using quillet::aide_client::kFolderBufferSize;
using quillet::aide_client::loadInstallAide;

}  // namespace

extern "C" {

int32_t QLT_CALL QltGetPalmUsers(char* buffer, int32_t capacity) {
  // Without room for a NUL nothing at all is written to the caller's buffer.
  const bool hasRoom = buffer != nullptr && capacity >= 1;
  if (hasRoom) buffer[0] = '\0';
  InstallAide aide = loadInstallAide(findDesktopFolder());
  if (!aide.isLoaded()) return 0;
  const int32_t count = aide.userCount();
  if (count <= 0 || !hasRoom) return 0;

  const std::size_t limit = static_cast<std::size_t>(capacity);
  int32_t remaining = capacity;
  int32_t written = 0;
  std::size_t length = 0;
  char name[kFolderBufferSize];  // PltGetUser is given sizeof name; its last byte is made a NUL
  for (int32_t index = 0; index < count; ++index) {
    int32_t nameCapacity = kFolderBufferSize;
    const int32_t charge = aide.user(index, name, &nameCapacity);
    if (charge <= 0) break;
    name[kFolderBufferSize - 1] = '\0';
    remaining -= charge;
    if (remaining <= 0) break;
    const std::size_t nameLength = std::strlen(name);
    const std::size_t separator = written > 0 ? 1 : 0;
    // What is written, the NUL included, never passes the caller's capacity.
    if (length + separator + nameLength + 1 > limit) break;
    if (separator != 0) buffer[length++] = ',';
    std::memcpy(buffer + length, name, nameLength + 1);
    length += nameLength;
    ++written;
  }
  aide.unload();
  return written;
}

int32_t QLT_CALL QltGetOnePalmUser(int32_t index, char* buffer, int32_t size) {
  const bool hasRoom = buffer != nullptr && size >= 1;
  if (hasRoom) buffer[0] = '\0';
  InstallAide aide = loadInstallAide(findDesktopFolder());
  if (!aide.isLoaded()) return 0;
  // Only a count of exactly 0 stops here: an aide without PltGetUserCount (-1) is still asked.
  if (aide.userCount() == 0 || !hasRoom) return 0;
  int32_t capacity = size;
  const int32_t result = aide.user(index, buffer, &capacity);
  aide.unload();
  // The name ends at the latest where the caller's buffer ends, whatever the aide wrote.
  buffer[size - 1] = '\0';
  if (result <= 0) {
    buffer[0] = '\0';
    return 0;
  }
  return result;
}

}  // extern "C"
