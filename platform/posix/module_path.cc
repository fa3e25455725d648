#include "platform/module_path.h"

#include <dlfcn.h>
#include <stdlib.h>

#include <memory>

namespace quillet::platform {

std::string modulePathOf(const void* address) {
  Dl_info info;
  if (::dladdr(address, &info) == 0 || info.dli_fname == nullptr) return {};
  // The loader keeps the name the library was loaded by, which may be relative.
  std::unique_ptr<char, void (*)(void*)> full(::realpath(info.dli_fname, nullptr), ::free);
  return full ? std::string(full.get()) : std::string(info.dli_fname);
}

}  // namespace quillet::platform
