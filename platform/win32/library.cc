/*
 * Loads a dynamic library, finds symbols in it and releases it, with a null handle standing for no
 * library. load returns either a Library that holds the module or an empty one, and explains a
 * failure only if the caller passed somewhere to put it. On an empty Library the other methods do
 * nothing or return an empty result. Pointers from find must not be used once the module is
 * unloaded.
 */
#include "platform/library.h"

#include <windows.h>

#include "platform/win32/system_error_text.h"

namespace quillet::platform {
namespace {

HMODULE module(void* handle) { return static_cast<HMODULE>(handle); }

}  // namespace

Library Library::load(const char* pathOrName, Failure* failure) {
  if (HMODULE loaded = LoadLibraryA(pathOrName)) return Library(loaded);
  if (failure == nullptr) return Library();
  const DWORD error = GetLastError();
  failure->fileMissing = error == ERROR_MOD_NOT_FOUND || error == ERROR_FILE_NOT_FOUND ||
                         error == ERROR_PATH_NOT_FOUND;
  if (failure->fileMissing) {
    failure->reason = "no file of that name was found";
  } else {
    const std::string words = systemErrorText(error);
    // Error 5 reads "(error 5: words)", or "(error 5)" when the system has no words for it.
    failure->reason = "the system refused it (error " + std::to_string(error) +
                      (words.empty() ? std::string(")") : ": " + words + ")");
  }
  return Library();
}

std::string Library::file() const {
  if (handle_ == nullptr) return {};
  char path[MAX_PATH * 4];  // a path that fills it may be cut: then no file is named
  const DWORD length = GetModuleFileNameA(module(handle_), path, sizeof path);
  return length == 0 || length >= sizeof path ? std::string() : std::string(path, length);
}

void* Library::find(const char* name) const {
  if (handle_ == nullptr) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(module(handle_), name));
}

void Library::unload() {
  if (handle_ == nullptr) return;
  FreeLibrary(module(handle_));
  // Cleared so that a second call cannot release a load that belongs to someone else.
  handle_ = nullptr;
}

// This lookup does not raise the module's reference count, so asking keeps nothing loaded.
bool libraryIsLoaded(const char* path) { return GetModuleHandleA(path) != nullptr; }

}  // namespace quillet::platform
