// The install group of the text interface against our own aide: each call's result, the
// aide's code and the message a caller shows, and names in UTF-8 on their way to the aide and
// back.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "api/qlt.h"
#include "own_aide/inst_aide.h"
#include "tests/support/aide_folder.h"
#include "tests/support/desktop_fixture.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using quillet::test::AideFolder;
using quillet::test::kOwnCoreKey;
using Names = std::vector<std::string>;

// The local variable starts with undefined bytes, so the init call has to come before the report
// is handed to any other call.
qlt_install_report freshReport() {
  qlt_install_report report;
  qlt_install_report_init(&report);
  return report;
}

// The context is the Names that listedUsers passes in. The text is copied into the list, so the
// name need not outlive the callback.
void QLT_CALL keepName(void* context, const char* name) {
  static_cast<Names*>(context)->emplace_back(name);
}

// The users the aide lists, through qlt_list_users, with its report.
Names listedUsers(qlt_install_report& report) {
  // The return value can be dropped, because the report holds the same result.
  Names names;
  qlt_list_users(keepName, &names, &report);
  return names;
}

// Going through char8_t makes the path read the bytes as UTF-8 on every platform; from plain char,
// Windows would take them in its own code page.
fs::path pathOf(std::string_view utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

// The way back from pathOf: the bytes stay as they are and only their character type changes.
std::string utf8Of(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// Points the library at an aide folder and provides a file to queue.
class InstallGroup : public quillet::test::DesktopTest {
 protected:
  // Forgets the cached folder first, so one test can move from aide to aide, as the table of
  // situations does.
  void use(const std::string& folder) {
    quillet::aide_client::forgetDesktopFolders();
    registry.setPath(kOwnCoreKey, folder);
  }

  // Declared before database, whose initializer writes its file through it.
  quillet::test::ScratchDir files;
  const std::string database = files.write("contacts.pdb", "database bytes");
};

// A call of the group and what it must give: the message exactly, or (where it names the
// fixture's own paths) a part of it.
struct Row {
  const char* situation;
  // A std::function, since the calls capture the user, file or name they are made with.
  std::function<int32_t(qlt_install_report&)> call;
  int32_t result;
  // 0 where the call succeeded, was refused before asking the aide, or was a listing. Without an
  // aide or without users, queuing and withdrawing give the library's own QLT code here instead of
  // one from the aide.
  int32_t aideCode;
  std::string message;
  bool exact = true;
};

// Walks through four aide folders: a working one, one whose queue cannot be written, one without
// users and one without an aide. For each call it compares the returned result, the same result in
// the report, the code and the message.
TEST_F(InstallGroup, EachSituationGivesItsResultCodeAndMessage) {
  AideFolder users({"Ann", "Bob"});
  AideFolder noUsers;
  AideFolder broken({"Ann"});
  broken.breakQueue("Ann");
  quillet::test::ScratchDir noAide;
  // Only the path is made; no file is written there.
  const std::string missing = files.path("missing.pdb");
  const std::string folder = files.root().string();
  // Takes the strings by value and copies them into the returned call, so the pointers passed on
  // are still good when the row runs, long after this lambda has returned.
  const auto install = [](std::string user, std::string file) {
    return [=](qlt_install_report& r) { return qlt_install_file(user.c_str(), file.c_str(), &r); };
  };
  const auto withdraw = [](std::string user, std::string name) {
    return [=](qlt_install_report& r) { return qlt_withdraw_file(user.c_str(), name.c_str(), &r); };
  };
  // Without a callback the names go nowhere, but the report is filled all the same.
  const auto list = [](qlt_install_report& r) { return qlt_list_users(nullptr, nullptr, &r); };
  struct Group {
    std::string folder;
    std::vector<Row> rows;
  };
  // Rows of a group run in order against one aide: the first queues a file for Bob and the second
  // withdraws that very file.
  const Group groups[] = {
      {users.folder(),
       {
           {"a queued file", install("Bob", database), QLT_OK, 0, ""},
           {"the queued file withdrawn", withdraw("Bob", "contacts.pdb"), QLT_OK, 0, ""},
           {"the users listed", list, QLT_OK, 0, ""},
           {"an unknown user", install("Dan", database), QLT_FAILED, PLT_UNKNOWN_USER,
            "the install aide knows no such user (its code 1); give a name that `quillet users` "
            "lists"},
           {"nothing of that name queued", withdraw("Ann", "contacts.pdb"), QLT_FAILED,
            PLT_NOT_QUEUED, "no file of that name is queued for that user (its code 3)"},
           {"a name that is no plain name", withdraw("..", "x.pdb"), QLT_FAILED, PLT_BAD_NAME,
            "the install aide takes only a plain user name and a file with a plain name (its "
            "code 4); check both"},
           {"a missing file", install("Ann", missing), QLT_REFUSED, 0,
            missing + ": there is no such file; check the name"},
           {"a folder", install("Ann", folder), QLT_REFUSED, 0,
            folder + ": it is a folder; give the file to queue"},
           {"no user", [&](qlt_install_report& r) { return qlt_install_file(nullptr, "x", &r); },
            QLT_REFUSED, 0, "no user was named; give one"},
           {"no file", [&](qlt_install_report& r) { return qlt_withdraw_file("Ann", nullptr, &r); },
            QLT_REFUSED, 0, "no file was named; give the name it was queued under"},
       }},
      {broken.folder(),
       {
           {"a queue that cannot be written", install("Ann", database), QLT_FAILED,
            PLT_QUEUE_FAILED,
            "the install aide cannot write the user's queue (its code 5); check that "
            "<user>/Install in the aide's folder is a folder (no link, no file) that may be "
            "written"},
       }},
      {noUsers.folder(),
       {
           {"an aide without users, queuing", install("Ann", database), QLT_FAILED,
            QLT_INSTALL_FAILED, "knows no handheld users: its users file ", false},
           {"an aide without users, withdrawing", withdraw("Ann", "x.pdb"), QLT_FAILED,
            QLT_INSTALL_FAILED,
            "users.txt: it lists no names; write the users' names into it, "
            "one a line",
            false},
           {"an aide without users, listing", list, QLT_FAILED, 0,
            "users.txt: it lists no names; write the users' names into it, one a line", false},
       }},
      {noAide.root().string(),
       {
           {"no aide, queuing", install("Ann", database), QLT_FAILED, QLT_INSTALL_NO_AIDE,
            " holds no InstAide.dll; put the install aide there, or set Path under ", false},
           {"no aide, withdrawing", withdraw("Ann", "x.pdb"), QLT_FAILED, QLT_INSTALL_NO_AIDE,
            " holds no InstAide.dll; put the install aide there", false},
           {"no aide, listing", list, QLT_FAILED, 0, " holds no InstAide.dll", false},
       }},
  };
  for (const Group& group : groups) {
    use(group.folder);
    for (const Row& row : group.rows) {
      // A new report for each row keeps a code or message of the row before from passing for this
      // one's.
      qlt_install_report report = freshReport();
      EXPECT_EQ(row.call(report), row.result) << row.situation;
      EXPECT_EQ(report.result, row.result) << row.situation;
      EXPECT_EQ(report.aide_code, row.aideCode) << row.situation;
      const std::string message = report.message;
      if (row.exact) {
        EXPECT_EQ(message, row.message) << row.situation;
      } else {
        // The searched part leaves out the scratch folder's path, which differs from run to run.
        EXPECT_NE(message.find(row.message), std::string::npos) << row.situation << ": " << message;
      }
    }
  }
  // Holds because the second row undid the first and no other row queued anything for Bob.
  EXPECT_TRUE(users.queued("Bob").empty());
}

// The callback hears the names in the order they were given to the aide, and the report counts
// them.
TEST_F(InstallGroup, TheUsersAreHeardInTheAidesOrder) {
  AideFolder aide({"Ann", "Bob", "Cy"});
  use(aide.folder());
  qlt_install_report report = freshReport();
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(listedUsers(report), (Names{"Ann", "Bob", "Cy"}));
  EXPECT_EQ(report.result, QLT_OK);
  EXPECT_EQ(report.users, 3u);
}

// A caller built against a shorter report passes a smaller size, and the library must not write
// past it into memory that is not part of that report.
TEST_F(InstallGroup, AnOlderSmallerReportIsFilledOnlyAsFarAsItReaches) {
  AideFolder aide({"Ann"});
  use(aide.folder());
  qlt_install_report report = freshReport();
  // Fills every byte, the size included, with a known pattern, so the size has to be set after
  // this.
  std::memset(&report, 0x55, sizeof report);
  // The offset of users is the size of a report that ends just before that field.
  report.size = offsetof(qlt_install_report, users);
  EXPECT_EQ(qlt_install_file("Dan", database.c_str(), &report), QLT_FAILED);
  EXPECT_EQ(report.result, QLT_FAILED);
  EXPECT_EQ(report.aide_code, PLT_UNKNOWN_USER);
  // Four untouched bytes of 0x55 read as 0x55555555.
  EXPECT_EQ(report.users, 0x55555555u) << "past its size nothing is written";
}

// Names outside ASCII: the caller's UTF-8 reaches the aide in the library's 8-bit form (on
// Windows code page 1252, in which the users file is then written) and comes back as UTF-8.
TEST_F(InstallGroup, NamesInUtf8ReachTheAideAndComeBack) {
#ifdef _WIN32
  // The byte EB is ë in code page 1252. It stands last in the text, since a hex escape takes in
  // every hex digit that follows it.
  AideFolder aide({"Zo\xEB"});
#else
  AideFolder aide({"Zoë"});
#endif
  use(aide.folder());
  const fs::path file = files.root() / pathOf("café.pdb");
  // The temporary stream is closed at the end of the statement, so the file is complete before it
  // is queued.
  std::ofstream(file, std::ios::binary) << "database bytes";
  qlt_install_report report = freshReport();
  EXPECT_EQ(listedUsers(report), Names{"Zoë"});
  EXPECT_EQ(qlt_install_file("Zoë", utf8Of(file).c_str(), &report), QLT_OK) << report.message;
  // Withdraws by the plain name, which matches only if both calls turned "café.pdb" into the same
  // bytes for the aide.
  EXPECT_EQ(qlt_withdraw_file("Zoë", "café.pdb", &report), QLT_OK) << report.message;
  EXPECT_EQ(qlt_withdraw_file("Zoë", "café.pdb", &report), QLT_FAILED)
      << "the first withdrawal took the queued file away";
  EXPECT_EQ(report.aide_code, PLT_NOT_QUEUED);
}

// A name with a character the 8-bit form lacks: on Windows refused before the aide is asked
// (no substitute could name the user meant), elsewhere handed to the aide as it is.
TEST_F(InstallGroup, ANameOutsideTheEightBitFormIsRefusedOnWindows) {
  AideFolder aide({"Ann"});
  use(aide.folder());
  qlt_install_report report = freshReport();
  const int32_t queued = qlt_install_file("東京", database.c_str(), &report);
  // Copied at once, because the next call fills the same report with its own message.
  const std::string queueMessage = report.message;
  const int32_t withdrawn = qlt_withdraw_file("Ann", "東京.pdb", &report);
  const std::string withdrawMessage = report.message;
#ifdef _WIN32
  EXPECT_EQ(queued, QLT_REFUSED);
  EXPECT_EQ(queueMessage,
            "the user name 東京 has characters outside the Windows code page (1252), the only "
            "ones the install aide takes; give a name that `quillet users` lists");
  EXPECT_EQ(withdrawn, QLT_REFUSED);
  EXPECT_EQ(withdrawMessage,
            "the file name 東京.pdb has characters outside the Windows code page (1252), the "
            "only ones the install aide takes; give the name the file was queued under");
#else
  // Here the name reaches the aide, which lists only Ann and so does not know the user.
  EXPECT_EQ(queued, QLT_FAILED);
  // A position of 0 means that the message begins with this text.
  EXPECT_EQ(queueMessage.find("the install aide knows no such user"), 0u) << queueMessage;
  EXPECT_EQ(withdrawn, QLT_FAILED);
  EXPECT_EQ(withdrawMessage, "no file of that name is queued for that user (its code 3)");
#endif
  // Refused or failed, neither call may leave anything in the queue.
  EXPECT_TRUE(aide.queued("Ann").empty());
}

}  // namespace
