// The install step: the written database queued for the user through our own install aide.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "api/quillet.h"
#include "own_aide/inst_aide.h"
#include "tests/convert/conversion_fixture.h"
#include "tests/support/aide_folder.h"
#include "tests/support/desktop_fixture.h"
#include "tests/support/scratch_dir.h"

namespace {

using quillet::test::AideFolder;
using quillet::test::expectedBytes;
using quillet::test::ExpectedConversion;
using quillet::test::kOwnCoreKey;
using quillet::test::readFile;
using quillet::test::setSlot;
using Names = std::vector<std::string>;

// Every test converts the same small source, one label and one record, with options that ask for
// the install step for user Bob. Jobs are cleared before and after each test, so none carries over
// to the next.
class ConversionInstall : public quillet::test::DesktopTest {
 protected:
  ConversionInstall() { QltDllReset(0); }
  ~ConversionInstall() override { QltDllReset(0); }

  int32_t convert() {
    const std::string source = files.write("source.csv", "Name\r\nAnn\r\n");
    return QltDllConv(QltDllPrep(source.c_str()), &options);
  }

  // What every conversion here writes, with the info text the database holds.
  static std::string database(const std::string& info = "") {
    // The info text is the only part that differs between tests, and it stands in the first
    // preferences field.
    ExpectedConversion e;
    e.labels = {"Name"};
    e.rows = {{"Ann"}};
    e.preferences[0] = info;
    return expectedBytes(e);
  }

  // These three must stay in this order. Members are initialised as declared: outputPath needs the
  // folder, and the lambda for options reads outputPath through this.
  quillet::test::ScratchDir files;
  const std::string outputPath = files.path("contacts.pdb");
  ConversionOptions options = [this] {
    ConversionOptions o = quillet::test::conversionOptions(outputPath);
    o.firstLineHasLabels = 1;
    o.installAfter = 1;
    setSlot(o.userName, "Bob");
    return o;
  }();
};

TEST_F(ConversionInstall, TheWrittenDatabaseIsQueuedForTheUser) {
  // Two users are known, so that the check on Ann's empty queue shows the file went to the user
  // named in the options and not to everyone.
  AideFolder aide({"Ann", "Bob"});
  registry.setPath(kOwnCoreKey, aide.folder());
  ASSERT_EQ(convert(), 0);
  EXPECT_EQ(QltDllLastError(), 0);
  EXPECT_EQ(aide.queued("Bob"), Names{"contacts.pdb"});
  EXPECT_EQ(readFile(aide.queuedFile("Bob", "contacts.pdb")), database());
  EXPECT_EQ(readFile(outputPath), database());
  EXPECT_TRUE(aide.queued("Ann").empty());
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(ConversionInstall, WithoutInstallAfterNothingIsQueued) {
  AideFolder aide({"Bob"});
  registry.setPath(kOwnCoreKey, aide.folder());
  // The user name and a working aide folder are still in place, so the flag alone decides that
  // nothing is queued.
  options.installAfter = 0;
  ASSERT_EQ(convert(), 0);
  EXPECT_TRUE(aide.queued("Bob").empty());
  EXPECT_EQ(readFile(outputPath), database());
}

TEST_F(ConversionInstall, AFailedInstallGivesMinus8AndKeepsTheDatabase) {
  AideFolder broken({"Bob"});
  broken.breakQueue("Bob");
  AideFolder noUsers;
  AideFolder others({"Ann"});
  quillet::test::ScratchDir noAide;
  struct Case {
    const char* situation;
    std::string folder;
    int32_t lastError;
  };
  // All four situations give the same conversion result, and only QltDllLastError() tells them
  // apart: a PLT_ code when the aide refuses the file or does not know the user, a QLT_ code when
  // it has no users or cannot be loaded.
  const Case cases[] = {
      {"the aide refuses the file", broken.folder(), PLT_QUEUE_FAILED},
      {"the aide knows no such user", others.folder(), PLT_UNKNOWN_USER},
      {"the aide knows no users", noUsers.folder(), QLT_INSTALL_FAILED},
      {"no aide can be loaded", noAide.root().string(), QLT_INSTALL_NO_AIDE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.situation);
    quillet::aide_client::forgetDesktopFolders();
    registry.setPath(kOwnCoreKey, c.folder);
    leaveSixInLastError();
    // Set again on every pass because the conversion rewrites it in place: after one pass it reads
    // "a b", and a later pass would no longer start from a carriage return.
    setSlot(options.infoText, "a\rb");
    EXPECT_EQ(convert(), QLT_CONV_INSTALL);
    EXPECT_EQ(QltDllLastError(), c.lastError) << "what the install step left";
    EXPECT_EQ(readFile(outputPath), database("a b")) << "the database is written all the same";
    EXPECT_STREQ(options.infoText, "a b") << "the caller's record shows the conversion";
  }
}

// The user name's slot is read as its first 50 bytes when it holds no NUL.
TEST_F(ConversionInstall, AUserNameWithoutNulIsReadWithinItsSlot) {
  const std::string user(50, 'u');
  AideFolder aide({user});
  registry.setPath(kOwnCoreKey, aide.folder());
  // Fills the whole slot, leaving no NUL to stop at. The aide knows only the name of 50 letters,
  // so reading even one byte more would ask for an unknown user and the conversion would not give
  // 0.
  std::memset(options.userName, 'u', sizeof options.userName);
  ASSERT_EQ(convert(), 0);
  EXPECT_EQ(aide.queued(user), Names{"contacts.pdb"});
}

}  // namespace
