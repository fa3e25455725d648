#ifndef QUILLET_TEXT_PASSWORD_FILE_H
#define QUILLET_TEXT_PASSWORD_FILE_H

#include <cstddef>
#include <string>

namespace quillet::text {

// No more of a password file is read in search of the end of its first line.
inline constexpr std::size_t kPasswordLineLimit = 4096;

// The first line of a password file, without its line end, in UTF-8 (the file's character set
// found as a source's is), or what is wrong. Only a regular file is opened, so that a device or
// a pipe is refused instead of read without end.
struct PasswordLine {
  std::string text;
  std::string error;  // empty when text holds the line
};
PasswordLine readPasswordFile(const std::string& path);

}  // namespace quillet::text

#endif
