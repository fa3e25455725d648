/*
 * Reads user settings from a text file of [key] sections with name = value lines. Each lookup
 * picks the file from the environment, reads it whole and scans from the top, so the first match
 * wins and a changed file counts at the next call. userRegistryStore makes the same choice and
 * read, but reports where the store is and what hinders reading it.
 */
#include "platform/registry.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/posix/same_ignoring_case.h"
#include "platform/small_file.h"

namespace quillet::platform {
namespace {

using posix::sameIgnoringCase;

// namedBy is the environment variable that decided the path; both stay empty when none did.
struct StoreFile {
  std::string path;
  std::string namedBy;
};

// The store: the file named by QUILLET_REGISTRY, else registry.ini in the user's
// configuration folder.
StoreFile storeFile() {
  // A variable set to an empty text counts as unset, here and below.
  if (const char* file = std::getenv("QUILLET_REGISTRY"); file != nullptr && *file != '\0') {
    return {file, "QUILLET_REGISTRY"};
  }
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config != '\0') {
    return {std::string(config) + "/quillet/registry.ini", "XDG_CONFIG_HOME"};
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return {std::string(home) + "/.config/quillet/registry.ini", "HOME"};
  }
  return {};
}

std::optional<std::string> readStore(const StoreFile& store, std::string* why) {
  if (store.path.empty()) {
    if (why != nullptr) *why = "none of QUILLET_REGISTRY, XDG_CONFIG_HOME and HOME is set";
    return std::nullopt;
  }
  return readSmallFile(store.path.c_str(), kSettingsFileLimit, false, why);
}

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

}  // namespace

std::optional<std::size_t> readUserValue(const char* key, const char* name, std::span<char> into) {
  const std::optional<std::string> store = readStore(storeFile(), nullptr);
  if (!store) return std::nullopt;
  bool inKey = false;
  std::string_view rest(*store);
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view text = rest.substr(0, end);
    // The last line may lack a newline; then all that is left is removed and the loop ends.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    const std::string_view content = trimmed(text);
    if (content.empty() || content.front() == ';' || content.front() == '#') continue;
    if (content.front() == '[') {
      // "[ Fonts ]" opens the key "Fonts". A lone "[" fails the first test, so size() - 2 never
      // wraps. A heading without its closing bracket still ends the key before it.
      inKey = content.back() == ']' &&
              sameIgnoringCase(trimmed(content.substr(1, content.size() - 2)), key);
      continue;
    }
    // The first equals sign divides the line, so a value may contain more: "a = b=c" gives "a" and
    // "b=c".
    const std::size_t equals = text.find('=');
    if (!inKey || equals == std::string_view::npos) continue;
    if (!sameIgnoringCase(trimmed(text.substr(0, equals)), name)) continue;
    // The value is the rest of the line without surrounding blanks, read back like a string
    // value of the Windows registry: its text and a NUL.
    const std::string_view value = trimmed(text.substr(equals + 1));
    // A value is never cut to fit. "blue" needs 5 bytes with its NUL; a span of 4 gets nothing
    // written, and the result is the same as for an absent value.
    if (value.size() + 1 > into.size()) return std::nullopt;
    if (!value.empty()) std::memcpy(into.data(), value.data(), value.size());
    into[value.size()] = '\0';
    return value.size() + 1;
  }
  return std::nullopt;
}

RegistryStore userRegistryStore() {
  const StoreFile store = storeFile();
  RegistryStore described{store.path, store.namedBy, {}};
  // The text read is dropped; the call is made for the reason it leaves in problem.
  readStore(store, &described.problem);
  return described;
}

}  // namespace quillet::platform
