#include "aide/install_queue.h"

#include <filesystem>
#include <fstream>

#include "aide/inst_aide.h"
#include "aide/own_folder.h"
#include "aide/users_file.h"

namespace instaide {
namespace fs = std::filesystem;
namespace {

// A name that stands for one entry in a folder, never for a way out of it.
bool isPlainName(const fs::path& name) {
  return !name.empty() && name == name.filename() && name != "." && name != "..";
}

// Checks the user and gives the user's queue folder, or the failure code in status.
fs::path queueOf(const std::string& user, std::int32_t& status) {
  status = PLT_OK;
  if (user.empty() || !isPlainName(fs::path(user))) {
    status = PLT_BAD_NAME;
  } else if (!isUser(user)) {
    status = PLT_UNKNOWN_USER;
  }
  return status == PLT_OK ? fs::path(ownFolder()) / user / "Install" : fs::path();
}

}  // namespace

std::int32_t queueFile(const std::string& user, const std::string& path) {
  std::int32_t status = PLT_OK;
  const fs::path queue = queueOf(user, status);
  if (status != PLT_OK) return status;
  const fs::path source(path);
  std::error_code error;
  std::ifstream in;
  if (!path.empty() && fs::is_regular_file(source, error)) in.open(source, std::ios::binary);
  if (!in.is_open()) return PLT_UNREADABLE_FILE;
  fs::create_directories(queue, error);
  if (!fs::is_directory(queue, error)) return PLT_QUEUE_FAILED;
  // Copied through streams: an earlier copy of the same name is overwritten in place.
  std::ofstream out(queue / source.filename(), std::ios::binary | std::ios::trunc);
  if (!out.is_open()) return PLT_QUEUE_FAILED;
  if (in.peek() != std::ifstream::traits_type::eof()) out << in.rdbuf();
  out.close();
  return in.bad() || !out ? PLT_QUEUE_FAILED : PLT_OK;
}

std::int32_t withdrawFile(const std::string& user, const std::string& file) {
  std::int32_t status = PLT_OK;
  const fs::path queue = queueOf(user, status);
  if (status != PLT_OK) return status;
  const fs::path name = fs::path(file).filename();
  if (!isPlainName(name)) return PLT_BAD_NAME;
  std::error_code error;
  if (fs::exists(queue, error) && !fs::is_directory(queue, error)) return PLT_QUEUE_FAILED;
  const fs::path queued = queue / name;
  if (!fs::is_regular_file(queued, error)) return PLT_NOT_QUEUED;
  return fs::remove(queued, error) && !error ? PLT_OK : PLT_QUEUE_FAILED;
}

}  // namespace instaide
