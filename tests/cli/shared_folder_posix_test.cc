// The tool converting into a folder that another user may write, while that user swaps every
// temporary name that shows up there for a link to a private file of the converting user's:
// the converted text is read only through the file the tool wrote, so the private file never
// ends up in the database.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr char kSecret[] = "the victim's private text";

// Runs the tool with args, its output thrown away; gives its exit status.
int runTool(const std::string& source, const std::string& output) {
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execl(QUILLET_TOOL, "quillet", "convert", source.c_str(), "-o", output.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(SharedOutputFolder, ATemporaryNameSwappedForALinkNeverBringsAnotherFileIn) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to act as another user";
  quillet::test::ScratchDir dir;
  fs::permissions(dir.root(), fs::perms::all);
  const fs::path shared = dir.root() / "shared";
  fs::create_directory(shared);
  fs::permissions(shared, fs::perms::all);  // others may write it, and it is not sticky
  const fs::path privateFolder = dir.root() / "private";
  fs::create_directory(privateFolder);
  fs::permissions(privateFolder, fs::perms::owner_all);
  const std::string secret = (privateFolder / "secret.csv").string();
  quillet::test::writeFile(secret, std::string(kSecret) + "\r\n");
  ASSERT_EQ(chmod(secret.c_str(), 0600), 0);
  // Line feeds alone: the tool must write the text anew in the library's form.
  std::string text = "Name,Phone\n";
  for (int i = 0; i < 40000; ++i) text += "somebody,0123456789\n";
  const std::string source = dir.write("lf.csv", text);
  const std::string output = (shared / "out.pdb").string();

  const pid_t swapper = fork();
  if (swapper == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
    for (;;) {
      std::error_code error;
      for (const auto& entry : fs::directory_iterator(shared, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("~q", 0) != 0 || entry.is_symlink(error)) continue;
        const std::string taken = (shared / ("taken-" + name)).string();
        if (rename(entry.path().c_str(), taken.c_str()) == 0) {
          symlink(secret.c_str(), entry.path().c_str());
        }
      }
    }
  }
  for (int round = 0; round < 5; ++round) {
    runTool(source, output);
    EXPECT_EQ(quillet::test::readFile(output).find(kSecret), std::string::npos) << round;
  }
  kill(swapper, SIGKILL);
  waitpid(swapper, nullptr, 0);
}

}  // namespace
