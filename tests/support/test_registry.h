#ifndef QUILLET_TESTS_SUPPORT_TEST_REGISTRY_H
#define QUILLET_TESTS_SUPPORT_TEST_REGISTRY_H

#include <map>
#include <string>

#include "tests/support/scratch_dir.h"

namespace quillet::test {

// The two keys under which the library looks for the "Path" of the desktop software.
inline constexpr char kOwnCoreKey[] = "Software\\Corvane\\Quillet\\Core";
inline constexpr char kDesktopCoreKey[] = "Software\\U.S. Robotics\\Pilot Desktop\\Core";

// The current user's registry as one test needs it. On Windows it is the real registry (Wine's,
// of the test prefix); elsewhere a registry file of the test's own, named by QUILLET_REGISTRY
// while the holder lives. It starts without a "Path" under either key and removes the values
// it set when it goes. Tests that use it on Windows hold the ctest lock "quillet_registry".
class TestRegistry {
 public:
  TestRegistry();
  ~TestRegistry();
  TestRegistry(const TestRegistry&) = delete;
  TestRegistry& operator=(const TestRegistry&) = delete;

  // Sets a text value, creating the key when needed.
  void set(const char* key, const char* name, const std::string& value);
  void setPath(const char* key, const std::string& folder) { set(key, "Path", folder); }

  // Removes a value; removing a missing value does nothing.
  void remove(const char* key, const char* name);
  void removePath(const char* key) { remove(key, "Path"); }

 private:
  // What this holder set, by key and value name.
  std::map<std::string, std::map<std::string, std::string>> values_;
#if !defined(_WIN32)
  void writeStore() const;
  ScratchDir dir_;
  std::string previousStore_;
  bool hadStore_ = false;
#endif
};

}  // namespace quillet::test

#endif
