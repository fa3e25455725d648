/*
 * Forks a child that silences its output and becomes the program, while the parent waits; a failed
 * exec exits with 127, so it gives false too.
 */
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/child_process.h"

namespace quillet::bench {

bool runProgram(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return false;
  // A child killed by a signal has no exit status, hence the first test.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace quillet::bench
