/*
 * Turns the file given to --password-file into either one line of text or one message. The path's
 * kind is settled before anything is opened; then a bounded piece is read raw, cut at its first
 * line end, and only then decoded to UTF-8. Each failure returns at once with an empty text and a
 * message naming the option and the path.
 */
#include "text/password_file.h"

#include <filesystem>
#include <fstream>
#include <variant>

#include "text/escaped_text.h"
#include "text/source_text.h"

namespace quillet::text {

PasswordLine readPasswordFile(const std::string& path) {
  const std::string what = "--password-file " + escaped(path) + ": ";
  const std::string wanted = "; give a file whose first line is the password";
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (status.type() == std::filesystem::file_type::not_found) {
    return {{}, what + "there is no such file" + wanted};
  }
  if (status.type() == std::filesystem::file_type::directory) {
    return {{}, what + "it is a folder" + wanted};
  }
  // With an error code passed in, a lookup that fails for another reason throws nothing and gives
  // the type none or unknown, which ends here too.
  if (status.type() != std::filesystem::file_type::regular) {
    return {{},
            what +
                "it is no regular file (a device, pipe or socket, or it cannot be looked "
                "at)" +
                wanted};
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return {{}, what + "the file cannot be read" + wanted};
  std::string bytes(kPasswordLineLimit, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  // A file shorter than the buffer sets the end and fail bits, which is no error here, so only the
  // bad bit counts.
  if (in.bad()) return {{}, what + "the file cannot be read" + wanted};
  const std::size_t end = bytes.find_first_of("\r\n");
  // 4,096 bytes without a line end are refused, even if the file stops there; 4,095 pass as one
  // whole line.
  if (end == std::string::npos && bytes.size() == kPasswordLineLimit) {
    return {{},
            what + "no line end within its first " + std::to_string(kPasswordLineLimit) +
                " bytes; put the password alone on the first line"};
  }
  // Without a line end, end is npos, the largest size_t, so the minimum keeps all the bytes.
  bytes.resize(std::min(end, bytes.size()));
  auto text = readSourceText(std::move(bytes), nullptr, platform::utf8Set());
  if (auto* problem = std::get_if<std::string>(&text)) return {{}, what + *problem};
  return {std::move(std::get<SourceText>(text).text), {}};
}

}  // namespace quillet::text
