// The picker's directory reading over drives mapped to temporary directories.
#include "picker/picker.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/dos.h"
#include "platform/headless.h"
#include "support/state.h"
#include "support/tempdrive.h"

namespace {

namespace fs = std::filesystem;
namespace hl = platform::headless;
using testsupport::WriteHost;
using Names = std::vector<std::string>;

class ReadDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links need a privilege on Windows";
#endif
    testsupport::ResetScreen();
    // "é1.txt" is 82h "1.TXT" in code page 437: above every ASCII letter.
    for (const char* name : {"b.txt", "10.txt", "2.txt", "Zeta.txt", "alpha.txt", "_x.txt",
                             "\xC3\xA9" "1.txt", "main.mnu", "tools.mnu", "notes"})
      WriteHost(root + "/LIST/" + name, "x");
    fs::create_directories(root + "/LIST/sub");
    fs::create_directories(root + "/LIST/old");
    fs::create_directories(root + "/LIST/.hidden");
    WriteHost(root + "/LIST/old/a.txt", "x");
    WriteHost(filesOnly + "/only.txt", "x");
    // Links: the kind of what they lead to counts; one that leads nowhere is no entry.
    fs::create_directory_symlink("sub", root + "/LIST/linkdir");
    fs::create_symlink("b.txt", root + "/LIST/link.txt");
    fs::create_symlink("gone.txt", root + "/LIST/dangling.txt");
    cDrive.Map('C');
    dDrive.Map('D');
    platform::SelectDrive('C');
  }
  testsupport::TempDrive cDrive{"readdir_test"}, dDrive{"readdir_test"};
  const std::string root = cDrive.Root(), filesOnly = dDrive.Root();
};

struct ReadCase {
  const char* pattern;
  int attributes;
  bool dropExtension;
  int status;
  Names names;
  int width;
};

TEST_F(ReadDirectoryTest, SortedNamesAndStatus) {
  const ReadCase cases[] = {
      // Byte order: digits before letters, "10" before "2", "_" after "Z", 82h last.
      {"C:\\LIST\\*.TXT", 0, false, 0,
       {"10.TXT", "2.TXT", "ALPHA.TXT", "B.TXT", "LINK.TXT", "ZETA.TXT", "_X.TXT", "\x82" "1.TXT"},
       9},
      {"C:\\LIST\\*.MNU", 0, true, 0, {"MAIN", "TOOLS"}, 5},
      {"C:\\LIST\\*.MNU", 0, false, 0, {"MAIN.MNU", "TOOLS.MNU"}, 9},
      {"C:\\LIST\\N*.*", 0, true, 0, {"NOTES"}, 5},
      // Directories: ".." kept, "." and the files left out.
      {"C:\\LIST\\*.*", 16, false, 0, {"..", "LINKDIR", "OLD", "SUB"}, 7},
      {"C:\\LIST\\L*", 0, false, 2, {}, 0},  // a link to a directory is no file
      {"C:\\LIST\\OLD\\*.*", 16, false, 0, {".."}, 2},
      {"C:\\*.*", 16, false, 0, {"LIST"}, 4},  // no ".." at the root
      // No more entries (18) with nothing kept is 2, whether or not the search found any.
      {"C:\\LIST\\*.XYZ", 0, false, 2, {}, 0},
      {"C:\\LIST\\SUB\\*.*", 0, false, 2, {}, 0},
      {"D:\\*.*", 16, false, 2, {}, 0},
      // DOS errors stay.
      {"C:\\NOPE\\*.*", 0, false, 3, {}, 0},
      {"Q:\\*.*", 0, false, 15, {}, 0},
  };
  for (const auto& c : cases) {
    Names names{"stale", "entries"};
    int count = -1, width = -1, status = -1;
    picker::ReadDirectory(names, count, width, 1000, c.pattern, c.attributes, status,
                          c.dropExtension);
    EXPECT_EQ(status, c.status) << c.pattern;
    EXPECT_EQ(count, static_cast<int>(c.names.size())) << c.pattern;
    ASSERT_EQ(names.size(), c.names.size() + 1) << c.pattern;
    EXPECT_EQ(Names(names.begin() + 1, names.end()), c.names) << c.pattern;
    EXPECT_EQ(width, c.width) << c.pattern;
  }
  EXPECT_TRUE(hl::ScriptDone());  // no message
}

TEST_F(ReadDirectoryTest, MoreThanTheLimitShowsMessage904) {
  struct LimitCase {
    int limit;
    bool message;
    Names names;
  } cases[] = {
      {3, true, {"10.TXT", "2.TXT", "ALPHA.TXT"}},
      {7, true, {"10.TXT", "2.TXT", "ALPHA.TXT", "B.TXT", "LINK.TXT", "ZETA.TXT", "_X.TXT"}},
      {8, false,
       {"10.TXT", "2.TXT", "ALPHA.TXT", "B.TXT", "LINK.TXT", "ZETA.TXT", "_X.TXT", "\x82" "1.TXT"}},
  };
  for (const auto& c : cases) {
    std::string shown;
    if (c.message) {
      hl::PushCall([&] { shown = hl::RowText(23); });
      hl::PushKeys(" ");
    }
    Names names;
    int count = 0, width = 0, status = -1;
    picker::ReadDirectory(names, count, width, c.limit, "C:\\LIST\\*.TXT", 0, status, false);
    EXPECT_TRUE(hl::ScriptDone()) << c.limit;
    EXPECT_EQ(status, 0) << c.limit;
    EXPECT_EQ(count, c.limit);
    EXPECT_EQ(Names(names.begin() + 1, names.end()), c.names) << c.limit;
    if (c.message) {
      EXPECT_NE(shown.find("Directory contains too many files/directories, will show first " +
                           std::to_string(c.limit)),
                std::string::npos)
          << shown;
    }
  }
}


// More names than the list holds: the first in name order, whatever order the host
// directory keeps them in.
TEST_F(ReadDirectoryTest, OverTheLimitTheFirstNamesInOrderAreKept) {
  for (int i = 1499; i >= 0; --i) {
    char name[16];
    snprintf(name, sizeof name, "n%04d.txt", (i * 7919) % 1500);
    WriteHost(root + "/MANY/" + name, "x");
  }
  std::string shown;
  hl::PushCall([&] { shown = hl::RowText(23); });
  hl::PushKeys(" ");
  Names names;
  int count = 0, width = 0, status = -1;
  picker::ReadDirectory(names, count, width, 1000, "C:\\MANY\\*.TXT", 0, status, false);
  EXPECT_TRUE(hl::ScriptDone());
  EXPECT_NE(shown.find("will show first 1000"), std::string::npos) << shown;
  ASSERT_EQ(count, 1000);
  for (int i = 0; i < 1000; ++i) {
    char name[16];
    snprintf(name, sizeof name, "N%04d.TXT", i);
    ASSERT_EQ(names[i + 1], name) << i;
  }
}

}  // namespace
