#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "bench/peak_memory.h"

namespace quillet::bench {
namespace {

// A value in kB from /proc/self/status ("VmRSS", "VmHWM"), in bytes; -1 when not found. Reads
// into a buffer on the stack so that the reading itself takes no heap memory.
std::int64_t statusBytes(const char* key) {
  const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char text[8192];
  const ssize_t got = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (got <= 0) return -1;
  text[got] = '\0';
  const std::size_t keyLength = std::strlen(key);
  for (const char* line = text; *line != '\0';) {
    if (std::strncmp(line, key, keyLength) == 0 && line[keyLength] == ':') {
      return std::strtoll(line + keyLength + 1, nullptr, 10) * 1024;
    }
    const char* end = std::strchr(line, '\n');
    if (end == nullptr) break;
    line = end + 1;
  }
  return -1;
}

// Sets the peak (VmHWM) back to the current resident size.
bool resetPeak() {
  const int fd = ::open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool done = ::write(fd, "5", 1) == 1;
  ::close(fd);
  return done;
}

std::int64_t measureHere(const std::function<bool()>& work) {
  // Free memory that the allocator still holds goes back first, or work could reuse it
  // without it ever counting.
  ::malloc_trim(0);
  const std::int64_t before = statusBytes("VmRSS");
  if (before < 0 || !resetPeak()) return -1;
  if (!work()) return -1;
  const std::int64_t peak = statusBytes("VmHWM");
  return peak < 0 ? -1 : peak - before;
}

}  // namespace

std::int64_t peakMemoryOf(const std::function<bool()>& work) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return -1;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    return -1;
  }
  if (child == 0) {
    ::close(pipeEnds[0]);
    const std::int64_t result = measureHere(work);
    const bool sent = ::write(pipeEnds[1], &result, sizeof result) == sizeof result;
    ::_exit(sent ? 0 : 1);
  }
  ::close(pipeEnds[1]);
  std::int64_t result = -1;
  if (::read(pipeEnds[0], &result, sizeof result) != sizeof result) result = -1;
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? result : -1;
}

std::int64_t peakMemoryOfProgram(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // The child counts what it held before the program replaced it: memory this process has freed
  // goes back to the system first, so that only what it still uses can show.
  ::malloc_trim(0);
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) ::dup2(null, STDOUT_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (::wait4(child, &status, 0, &usage) != child) return -1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return static_cast<std::int64_t>(usage.ru_maxrss) * 1024;  // kB on Linux
}

}  // namespace quillet::bench
