#ifndef QUILLET_TESTS_SUPPORT_POSIX_FAULTS_H
#define QUILLET_TESTS_SUPPORT_POSIX_FAULTS_H

// Ways to make file operations fail on POSIX systems, for tests only.
#include <errno.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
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

// Lowers the file-size limit of this process for good and leaves SIGXFSZ as it is: for a child
// that shows what a write beyond the limit does to a program that never asked to ignore it.
inline bool lowerFileSizeLimit(rlim_t bytes) {
  rlimit lowered;
  if (getrlimit(RLIMIT_FSIZE, &lowered) != 0) return false;
  lowered.rlim_cur = bytes;
  return setrlimit(RLIMIT_FSIZE, &lowered) == 0;
}

// Makes every later fsync and fdatasync of this process fail with EIO, as on a disk that cannot
// confirm its writes; for a child process only, since it cannot be undone. False where the
// system (or this machine's kind) does not allow it.
inline bool failDiskSyncs() {
#if defined(__x86_64__)
  sock_filter code[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_fsync, 2, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_fdatasync, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EIO & SECCOMP_RET_DATA)),
  };
  sock_fprog program{static_cast<unsigned short>(sizeof code / sizeof code[0]), code};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
#else
  return false;
#endif
}

// Runs work in a child process and gives its result as a signed byte; kChildFailed when the
// child could not run it or did not exit by itself (a signal ended it).
inline constexpr std::int32_t kChildFailed = 1000;

template <typename Work>
std::int32_t runInChild(Work work) {
  const pid_t child = fork();
  if (child == 0) _exit(static_cast<std::int32_t>(work()) & 0xFF);
  int waited = 0;
  if (child < 0 || waitpid(child, &waited, 0) != child || !WIFEXITED(waited)) return kChildFailed;
  return static_cast<signed char>(WEXITSTATUS(waited));
}

// Runs work in a child process as a user without special rights (root gives its rights up to
// "nobody"), so that file permissions count, as runInChild does.
template <typename Work>
std::int32_t runUnprivileged(Work work) {
  return runInChild([&]() -> std::int32_t {
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 100;
    return static_cast<std::int32_t>(work());
  });
}

}  // namespace quillet::test

#endif
