/*
 * Keeps the test's values in values_ and rewrites the whole registry file after each change, while
 * QUILLET_REGISTRY names that file.
 */
#include <stdlib.h>

#include "tests/support/test_registry.h"

namespace quillet::test {

TestRegistry::TestRegistry() {
  // The old value is copied before setenv, which may invalidate the pointer from getenv.
  if (const char* store = ::getenv("QUILLET_REGISTRY")) {
    hadStore_ = true;
    previousStore_ = store;
  }
  ::setenv("QUILLET_REGISTRY", dir_.path("registry.ini").c_str(), 1);
  // The file exists from the start, even without values.
  writeStore();
}

TestRegistry::~TestRegistry() {
  if (hadStore_) {
    ::setenv("QUILLET_REGISTRY", previousStore_.c_str(), 1);
  } else {
    ::unsetenv("QUILLET_REGISTRY");
  }
}

void TestRegistry::set(const char* key, const char* name, const std::string& value) {
  values_[key][name] = value;
  writeStore();
}

void TestRegistry::remove(const char* key, const char* name) {
  // The key stays in values_, so its section is still written, with one line fewer.
  values_[key].erase(name);
  writeStore();
}

void TestRegistry::writeStore() const {
  std::string text = "; registry of one test\n";
  for (const auto& [key, values] : values_) {
    text += "[" + key + "]\n";
    for (const auto& [name, value] : values) text += name + "=" + value + "\n";
  }
  writeFile(dir_.path("registry.ini"), text);
}

}  // namespace quillet::test
