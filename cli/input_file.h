#ifndef QUILLET_CLI_INPUT_FILE_H
#define QUILLET_CLI_INPUT_FILE_H

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace quillet::cli {

// Why a file a command reads cannot be read, "what is wrong; what to do", or "" when it can:
// every command says a missing or unreadable input the same way (exit code 2). path is the
// library's name for it.
inline std::string inputProblem(const std::string& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (status.type() == std::filesystem::file_type::not_found) {
    return "there is no such file; check the name";
  }
  if (status.type() == std::filesystem::file_type::directory) return {};
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    return std::string("it cannot be read (") + std::strerror(errno) +
           "); check that it may be read";
  }
  std::fclose(file);
  return {};
}

}  // namespace quillet::cli

#endif
