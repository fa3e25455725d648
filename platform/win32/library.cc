#include "platform/library.h"

#include <windows.h>

namespace quillet::platform {
namespace {

HMODULE module(void* handle) { return static_cast<HMODULE>(handle); }

}  // namespace

Library Library::load(const char* pathOrName) { return Library(LoadLibraryA(pathOrName)); }

void* Library::find(const char* name) const {
  if (handle_ == nullptr) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(module(handle_), name));
}

void Library::unload() {
  if (handle_ == nullptr) return;
  FreeLibrary(module(handle_));
  handle_ = nullptr;
}

bool libraryIsLoaded(const char* path) { return GetModuleHandleA(path) != nullptr; }

}  // namespace quillet::platform
