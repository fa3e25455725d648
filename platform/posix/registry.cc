#include "platform/registry.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

namespace quillet::platform {
namespace {

// The store: the file named by QUILLET_REGISTRY, else registry.ini in the user's
// configuration folder.
std::string storeFile() {
  if (const char* file = std::getenv("QUILLET_REGISTRY"); file != nullptr && *file != '\0') {
    return file;
  }
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config != '\0') {
    return std::string(config) + "/quillet/registry.ini";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return std::string(home) + "/.config/quillet/registry.ini";
  }
  return {};
}

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::optional<std::size_t> readUserValue(const char* key, const char* name, std::span<char> into) {
  const std::string file = storeFile();
  if (file.empty()) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  bool inKey = false;
  std::string line;
  while (std::getline(in, line)) {
    std::string_view text(line);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    const std::string_view content = trimmed(text);
    if (content.empty() || content.front() == ';' || content.front() == '#') continue;
    if (content.front() == '[') {
      inKey = content.back() == ']' &&
              sameIgnoringCase(trimmed(content.substr(1, content.size() - 2)), key);
      continue;
    }
    const std::size_t equals = text.find('=');
    if (!inKey || equals == std::string_view::npos) continue;
    if (!sameIgnoringCase(trimmed(text.substr(0, equals)), name)) continue;
    // The value is the rest of the line without surrounding blanks, read back like a string
    // value of the Windows registry: its text and a NUL.
    const std::string_view value = trimmed(text.substr(equals + 1));
    if (value.size() + 1 > into.size()) return std::nullopt;
    if (!value.empty()) std::memcpy(into.data(), value.data(), value.size());
    into[value.size()] = '\0';
    return value.size() + 1;
  }
  return std::nullopt;
}

}  // namespace quillet::platform
