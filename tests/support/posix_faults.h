#ifndef QUILLET_TESTS_SUPPORT_POSIX_FAULTS_H
#define QUILLET_TESTS_SUPPORT_POSIX_FAULTS_H

// Ways to make file operations fail on POSIX systems, for tests only.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>

namespace quillet::test {

// Lowers the process's file-size limit for the life of the holder: a write beyond it then fails
// with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previous_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previous_)(int) = SIG_DFL;
};

// Runs work in a child process as a user without special rights (root gives its rights up to
// "nobody"), so that file permissions count, and gives work's result as a signed byte;
// kUnprivilegedFailed when the child could not run it.
inline constexpr std::int32_t kUnprivilegedFailed = 1000;

template <typename Work>
std::int32_t runUnprivileged(Work work) {
  const pid_t child = fork();
  if (child == 0) {
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
    _exit(static_cast<std::int32_t>(work()) & 0xFF);
  }
  int waited = 0;
  if (child < 0 || waitpid(child, &waited, 0) != child || !WIFEXITED(waited)) {
    return kUnprivilegedFailed;
  }
  return static_cast<signed char>(WEXITSTATUS(waited));
}

}  // namespace quillet::test

#endif
