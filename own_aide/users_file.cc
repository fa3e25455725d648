/*
 * Splits the users file into trimmed names, working on views into the text and copying only the
 * names kept.
 */
#include "own_aide/users_file.h"

#include <optional>
#include <string_view>

#include "platform/small_file.h"

namespace instaide {

std::vector<std::string> readUsersFile(const std::string& path, std::string* why) {
  std::vector<std::string> users;
  const std::optional<std::string> text = quillet::platform::readSmallFile(
      path.c_str(), quillet::platform::kSettingsFileLimit, true, why);
  if (!text) return users;
  std::string_view rest(*text);
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // A last line without '\n' takes all that is left; npos + 1 would wrap to 0 and loop forever.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) continue;
    // For "  Ann \r", first is 2 and the last kept position 4, giving length 3.
    line = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
    users.emplace_back(line);
  }
  return users;
}

}  // namespace instaide
