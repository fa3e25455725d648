#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/commands.h"
#include "cli/library_arguments.h"
#include "cli/messages.h"
#include "quillet.h"

namespace quillet::cli {
namespace {

// The two positional texts of a command, alive as long as the command's callback.
using TwoTexts = std::pair<std::string, std::string>;

// Room for the joined names of any number of users a handheld desktop keeps.
constexpr int32_t kUserListCapacity = 64 * 1024;

void addUsersCommand(CLI::App& app, int& exitCode) {
  CLI::App* command =
      app.add_subcommand("users", "List the handheld users known to the desktop software");
  command->callback([&exitCode] {
    std::vector<char> buffer(kUserListCapacity);
    const int32_t count = QltGetPalmUsers(buffer.data(), kUserListCapacity);
    if (count == 0) {
      std::fprintf(stderr,
                   "quillet: no handheld users listed: the install aide could not be loaded "
                   "or knows no users\n");
      exitCode = 1;
      return;
    }
    std::string_view names(buffer.data());
    for (std::size_t comma; (comma = names.find(',')) != std::string_view::npos;) {
      std::printf("%.*s\n", static_cast<int>(comma), names.data());
      names.remove_prefix(comma + 1);
    }
    std::printf("%.*s\n", static_cast<int>(names.size()), names.data());
    exitCode = 0;
  });
}

void addInstallCommand(CLI::App& app, int& exitCode) {
  CLI::App* command = app.add_subcommand(
      "install", "Queue a file for installation on a user's handheld at the next HotSync");
  auto texts = std::make_shared<TwoTexts>();
  command->add_option("USER", texts->first, "Handheld user, as `quillet users` lists them")
      ->required();
  command->add_option("FILE", texts->second, "File to queue, such as a .pdb database")->required();
  fileOption(command->get_option("FILE"));
  command->callback([&exitCode, texts] {
    const std::string& user = texts->first;
    const std::string& file = texts->second;
    const LibraryName queued = libraryName(file, platform::FileUse::kRead);
    if (queued.refused()) {
      std::fprintf(stderr, "quillet: %s\n", queued.refusal.c_str());
      exitCode = 2;
      return;
    }
    if (QltDllInstallOneFile(user.c_str(), queued.path.c_str()) != 0) {
      std::fprintf(stderr, "quillet: cannot queue %s for %s: %s\n", file.c_str(), user.c_str(),
                   installFailure(QltDllLastError()).c_str());
      exitCode = 1;
      return;
    }
    std::printf("queued %s for %s\n", file.c_str(), user.c_str());
    exitCode = 0;
  });
}

void addWithdrawCommand(CLI::App& app, int& exitCode) {
  CLI::App* command = app.add_subcommand(
      "withdraw", "Withdraw a queued file; both texts go to the install aide as given");
  auto texts = std::make_shared<TwoTexts>();
  command->add_option("FIRST", texts->first, "Handheld user (for our own aide)")->required();
  command->add_option("SECOND", texts->second, "Name of the queued file (for our own aide)")
      ->required();
  command->callback([&exitCode, texts] {
    const std::string& first = texts->first;
    const std::string& second = texts->second;
    if (QltDllRemoveInstallFile(first.c_str(), second.c_str()) != 0) {
      std::fprintf(stderr, "quillet: cannot withdraw %s for %s: %s\n", second.c_str(),
                   first.c_str(), installFailure(QltDllLastError()).c_str());
      exitCode = 1;
      return;
    }
    std::printf("withdrew %s for %s\n", second.c_str(), first.c_str());
    exitCode = 0;
  });
}

}  // namespace

void addInstallCommands(CLI::App& app, int& exitCode) {
  addUsersCommand(app, exitCode);
  addInstallCommand(app, exitCode);
  addWithdrawCommand(app, exitCode);
}

}  // namespace quillet::cli
