/*
 * Reads the handheld users' names from a text file and checks a name against them, reading the
 * file anew for each check.
 */
#include "aide/users_file.h"

#include <algorithm>
#include <fstream>

#include "aide/own_folder.h"

namespace instaide {

std::vector<std::string> readUsers() {
  std::vector<std::string> users;
  const std::string file = inOwnFolder("users.txt");
  if (file.empty()) return users;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    // Binary mode keeps the '\r' of a "\r\n" line end; left on, "Ann\r" would not match "Ann".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) users.push_back(line);
  }
  return users;
}

bool isUser(const std::string& user) {
  const std::vector<std::string> users = readUsers();
  return std::find(users.begin(), users.end(), user) != users.end();
}

}  // namespace instaide
