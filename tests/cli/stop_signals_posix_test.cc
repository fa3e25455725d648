// The command-line tool at the file-size limit and under the signals that ask it to stop: a
// write beyond the limit is reported, and a stop ends the tool at once without leaving a partial
// or temporary file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/posix_faults.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using quillet::test::readFile;
using quillet::test::ScratchDir;

const std::string kOldDatabase = "an older database";

std::string largeSource() {
  std::string source;
  for (int i = 0; i < 60000; ++i) source += "a field,another field,and a third\r\n";
  return source;
}

std::vector<std::string> filesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Starts `quillet convert SOURCE -o OUTPUT` with the signals' default actions, its output
// thrown away; with a limit, under that file-size limit. Gives the child's process id.
pid_t startConversion(const std::string& source, const std::string& output,
                      rlim_t limit = RLIM_INFINITY) {
  const pid_t child = fork();
  if (child != 0) return child;
  for (const int s : {SIGXFSZ, SIGINT, SIGTERM, SIGHUP}) signal(s, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (limit != RLIM_INFINITY && !quillet::test::lowerFileSizeLimit(limit)) _exit(120);
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, STDOUT_FILENO);
  dup2(null, STDERR_FILENO);
  execl(QUILLET_TOOL, "quillet", "convert", source.c_str(), "-o", output.c_str(),
        static_cast<char*>(nullptr));
  _exit(127);
}

int waitFor(pid_t child) {
  int status = 0;
  return waitpid(child, &status, 0) == child ? status : -1;
}

TEST(ToolFileSizeLimit, AWriteBeyondItIsReportedAndLeavesTheOlderDatabase) {
  ScratchDir dir;
  const std::string source = dir.write("source.csv", largeSource());
  const std::string output = dir.write("out.pdb", kOldDatabase);
  const int status = waitFor(startConversion(source, output, 100000));
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(readFile(output), kOldDatabase);
  EXPECT_EQ(filesIn(dir.root()), (std::vector<std::string>{"out.pdb", "source.csv"}));
}

// A stop while the tool reads its source (here one whose line feeds alone make the tool write a
// copy in the library's form) ends it by that very signal, without waiting for the conversion:
// the output's name then holds the older database or the whole new one, and nothing else is
// left in the folder, neither the tool's copy nor the library's new file.
TEST(ToolStopSignals, AStopEndsTheToolAtOnceAndLeavesTheOlderDatabaseOrTheWholeNewOne) {
  ScratchDir sources;
  std::string text = largeSource();
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
    text.erase(at, 1);
  }
  const std::string source = sources.write("source.csv", text);
  ScratchDir reference;
  ASSERT_EQ(waitFor(startConversion(source, reference.path("out.pdb"))), 0);
  const std::string whole = readFile(reference.path("out.pdb"));
  ASSERT_FALSE(whole.empty());

  // SIGKILL too: no temporary file has a name while the tool reads, so even a kill leaves none.
  for (const int stop : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
    SCOPED_TRACE(stop);
    ScratchDir dir;
    const std::string output = dir.write("out.pdb", kOldDatabase);
    // The signal comes as soon as the tool opens its source.
    const int watch = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, source.c_str(), IN_OPEN), 0);
    const pid_t child = startConversion(source, output);
    pollfd opened{watch, POLLIN, 0};
    ASSERT_EQ(poll(&opened, 1, 30000), 1);
    kill(child, stop);
    const int status = waitFor(child);
    close(watch);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exited with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), stop);
    const std::string left = readFile(output);
    EXPECT_TRUE(left == kOldDatabase || left == whole) << left.size() << " bytes";
    EXPECT_EQ(filesIn(dir.root()), std::vector<std::string>{"out.pdb"});
  }
}

}  // namespace
