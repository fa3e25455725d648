#ifndef QUILLET_PLATFORM_LIBRARY_H
#define QUILLET_PLATFORM_LIBRARY_H

#include <string>

namespace quillet::platform {

// A shared library loaded at run time, unloaded when the holder goes.
//
// A path with a folder loads that file; a bare name is looked for in the system's standard
// library search. File names match without regard to case on every system, so "InstAide.dll"
// and "InstAide.DLL" load the same file. Outside Windows a bare name is looked for in the
// program's own folder, then each absolute folder of PATH, never in the current folder; and a
// file goes to the system's loader only when it is a regular ELF shared object of this machine
// whose loadable segments lie within it.
class Library {
 public:
  Library() = default;
  Library(Library&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  Library& operator=(Library&& other) noexcept {
    if (this != &other) {
      unload();
      handle_ = other.handle_;
      other.handle_ = nullptr;
    }
    return *this;
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  ~Library() { unload(); }

  // Why a load failed, for telling people.
  struct Failure {
    bool fileMissing = false;  // no file of that name was found
    std::string reason;        // what went wrong, in words
  };

  // Loads the library; the holder is empty when that fails, and *failure (if given) says why.
  static Library load(const char* pathOrName, Failure* failure = nullptr);

  bool isLoaded() const { return handle_ != nullptr; }

  // The path of the file the library was loaded from, as the system names it; empty for an
  // empty holder.
  std::string file() const;

  // The address of the export with this name, or nullptr.
  void* find(const char* name) const;

  // The export with this name as a function of type F, or nullptr.
  template <typename F>
  F function(const char* name) const {
    return reinterpret_cast<F>(find(name));
  }

  // Unloads the library; unloading an empty holder does nothing.
  void unload();

 private:
  explicit Library(void* handle) : handle_(handle) {}
  void* handle_ = nullptr;
};

// Whether the library file at path is loaded in this process at the moment. Tests use it to see
// that a library was let go.
bool libraryIsLoaded(const char* path);

}  // namespace quillet::platform

#endif
