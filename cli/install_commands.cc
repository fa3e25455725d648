/*
 * Adds the commands that deal with the install aide: where, users, install and withdraw. Apart
 * from where, each binds its options to a shared InstallArguments, calls the library in its
 * callback and ends in succeed or fail, which print and set the exit code. On failure the install
 * facts are gathered once, then used both to word the reason and to show where the aide was looked
 * for. install can also refuse its file itself, with exit code 2, before the library is called.
 */
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/install_facts.h"
#include "cli/library_arguments.h"
#include "cli/messages.h"
#include "quillet.h"
#include "text/escaped_text.h"

namespace quillet::cli {
namespace {
using text::escaped;

// What one install command was given, alive as long as the command's callback.
struct InstallArguments {
  // USER and FILE for install, FIRST and SECOND for withdraw; the users command leaves both empty.
  std::string first;
  std::string second;
  bool verbose = false;
};

// Room for the joined names of any number of users a handheld desktop keeps.
constexpr int32_t kUserListCapacity = 64 * 1024;

// The flag is bound by reference, so arguments must live until the command line has been parsed;
// callers ensure this by sharing it with their callback.
void addVerboseFlag(CLI::App* command, InstallArguments& arguments) {
  command->add_flag("--verbose", arguments.verbose,
                    "Also say where the install aide was looked for, as `quillet where` does");
}

// Ends an install command that failed: a line with the reason, then where the aide was looked
// for and what was found.
void fail(const std::string& failure, const InstallFacts& facts, int& exitCode) {
  // The facts follow every failure, with or without --verbose.
  std::fprintf(stderr, "quillet: %s\nwhere quillet looked:\n", failure.c_str());
  printInstallFacts(stderr, facts);
  exitCode = 1;
}

// Ends an install command that succeeded; with --verbose it says where the aide was found.
void succeed(bool verbose, int& exitCode) {
  // Standard error keeps these lines out of the results, so the output of `quillet users` can be
  // piped with --verbose on.
  if (verbose) printInstallFacts(stderr, gatherInstallFacts());
  exitCode = 0;
}

void addWhereCommand(CLI::App& app, int& exitCode) {
  CLI::App* command = app.add_subcommand(
      "where", "Say where the install aide is looked for, what is found and the users it lists");
  command->callback([&exitCode] {
    // Here the facts are the result itself, hence standard output, and the exit code is 0 whatever
    // they say about the aide.
    printInstallFacts(stdout, gatherInstallFacts());
    exitCode = 0;
  });
}

void addUsersCommand(CLI::App& app, int& exitCode) {
  CLI::App* command =
      app.add_subcommand("users", "List the handheld users known to the desktop software");
  auto arguments = std::make_shared<InstallArguments>();
  addVerboseFlag(command, *arguments);
  command->callback([&exitCode, arguments] {
    std::vector<char> buffer(kUserListCapacity);
    const int32_t count = QltGetPalmUsers(buffer.data(), kUserListCapacity);
    // No users is treated as a failure. missingAideReason is asked first, and when it has nothing
    // to say the general advice below stands in.
    if (count == 0) {
      const InstallFacts facts = gatherInstallFacts();
      std::string reason = missingAideReason(facts);
      if (reason.empty()) reason = "the install aide gave no names; run the command again";
      fail("no handheld users listed: " + reason, facts, exitCode);
      return;
    }
    std::string_view names(buffer.data());
    // Prints the names that end in a comma and leaves the last one to the line after the loop:
    // "a,b,c" prints a and b here and c there. remove_prefix also drops the comma, so the next
    // search starts at a new name.
    for (std::size_t comma; (comma = names.find(',')) != std::string_view::npos;) {
      std::printf("%s\n", escaped(names.substr(0, comma)).c_str());
      names.remove_prefix(comma + 1);
    }
    std::printf("%s\n", escaped(names).c_str());
    succeed(arguments->verbose, exitCode);
  });
}

void addInstallCommand(CLI::App& app, int& exitCode) {
  CLI::App* command = app.add_subcommand(
      "install", "Queue a file for installation on a user's handheld at the next HotSync");
  auto arguments = std::make_shared<InstallArguments>();
  command->add_option("USER", arguments->first, "Handheld user, as `quillet users` lists them")
      ->required();
  command->add_option("FILE", arguments->second, "File to queue, such as a .pdb database")
      ->required();
  fileOption(command->get_option("FILE"));
  addVerboseFlag(command, *arguments);
  command->callback([&exitCode, arguments] {
    // Escaped for messages only; the library call below gets the user as given and the file under
    // its library name.
    const std::string user = escaped(arguments->first);
    const std::string file = escaped(arguments->second);
    const LibraryName queued = libraryName(arguments->second, platform::FileUse::kRead);
    // Refusals of the file end with kRefused and without the install facts, since the aide has not
    // been asked for anything yet.
    if (queued.refused()) {
      std::fprintf(stderr, "quillet: %s\n", queued.refusal.c_str());
      exitCode = kRefused;
      return;
    }
    // With an error code is_directory does not throw: a path that cannot be examined gives false
    // and goes on to the library call, whose failure is then reported.
    std::error_code error;
    if (std::filesystem::is_directory(queued.path, error)) {
      std::fprintf(stderr, "quillet: %s: it is a folder; give the file to queue\n", file.c_str());
      exitCode = kRefused;
      return;
    }
    if (QltDllInstallOneFile(arguments->first.c_str(), queued.path.c_str()) != 0) {
      const InstallFacts facts = gatherInstallFacts();
      fail(
          "cannot queue " + file + " for " + user + ": " + installFailure(QltDllLastError(), facts),
          facts, exitCode);
      return;
    }
    std::printf("queued %s for %s\n", file.c_str(), user.c_str());
    succeed(arguments->verbose, exitCode);
  });
}

void addWithdrawCommand(CLI::App& app, int& exitCode) {
  CLI::App* command = app.add_subcommand(
      "withdraw", "Withdraw a queued file; both texts go to the install aide as given");
  auto arguments = std::make_shared<InstallArguments>();
  command->add_option("FIRST", arguments->first, "Handheld user (for our own aide)")->required();
  command->add_option("SECOND", arguments->second, "Name of the queued file (for our own aide)")
      ->required();
  addVerboseFlag(command, *arguments);
  command->callback([&exitCode, arguments] {
    const std::string first = escaped(arguments->first);
    const std::string second = escaped(arguments->second);
    // Both texts are passed on untouched, without the libraryName step install uses, because the
    // second is the name of a queued file and not a path to open.
    if (QltDllRemoveInstallFile(arguments->first.c_str(), arguments->second.c_str()) != 0) {
      const InstallFacts facts = gatherInstallFacts();
      fail("cannot withdraw " + second + " for " + first + ": " +
               installFailure(QltDllLastError(), facts),
           facts, exitCode);
      return;
    }
    std::printf("withdrew %s for %s\n", second.c_str(), first.c_str());
    succeed(arguments->verbose, exitCode);
  });
}

}  // namespace

// The commands are added in the order in which the help lists them.
void addInstallCommands(CLI::App& app, int& exitCode) {
  addWhereCommand(app, exitCode);
  addUsersCommand(app, exitCode);
  addInstallCommand(app, exitCode);
  addWithdrawCommand(app, exitCode);
}

}  // namespace quillet::cli
