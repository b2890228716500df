// The question whether a selection's sub-menu is deleted, where its file cannot
// be deleted or read: the user is told, and nothing counts as deleted.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "maint/maintain.h"
#include "maint/sendrecv.h"
#include "menus/menutext.h"
#include "menus/state.h"
#include "platform/headless.h"
#include "screen/windows.h"
#include "settings/setup.h"
#include "support/messages.h"
#include "support/state.h"
#include "support/tempdrive.h"

namespace {

namespace fs = std::filesystem;
namespace hl = platform::headless;
using testsupport::WriteHost;

class DeleteDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetScreen();
    menus::Global = {};
    fs::create_directories(root + "/c/menus");
    drive.Map('C', "c");
    // The sub-menu lives in a second, shared directory.
    settings::UserMenuDirs = "C:\\MENUS\\;C:\\SHARED\\";
    settings::RamMenuDir = "";
    settings::RamCopy = 0;
    std::string bytes, error;
    ASSERT_TRUE(menus::TextToMenuFile("type: alpha\ntitle: Sub\n", false, bytes, error)) << error;
    WriteHost(SubPath(), bytes);
    screen::OpenWindow(screen::SystemBarWindow, 0x70);
  }
  void TearDown() override {
    if (geteuid() != getuid()) {
      EXPECT_EQ(seteuid(getuid()), 0);
    }
    chmod((root + "/c/shared").c_str(), 0755);
    chmod(root.c_str(), 0700);
  }
  std::string SubPath() const { return root + "/c/shared/sub.mnu"; }
  // The dialog with one answer; the message expected after it is kept and
  // answered with a key.
  int Ask(int mode, const std::string& answer, bool message) {
    messages.Clear();
    hl::PushKeys(answer);
    if (message) {
      messages.Answer();
    }
    int result = -9;
    maint::DeleteSelectionDialog(mode, result, "SUB");
    return result;
  }
  testing::AssertionResult SawMessage(int number, const std::string& text) const {
    return messages.Saw(number, text);
  }

  testsupport::TempDrive drive{"deletedialog_test"};
  const std::string root = drive.Root();
  testsupport::MessageLog messages;
};

// Root ignores file modes: the dialog then runs as another user.
bool AsOtherUser(const std::string& root) {
  if (geteuid() != 0) return true;
  return chmod(root.c_str(), 0755) == 0 && seteuid(65534) == 0;
}

TEST_F(DeleteDialogTest, SubMenuThatStaysIsReportedAndNothingCountsAsDeleted) {
  struct Case {
    const char* what;
    std::function<bool()> spoil;  // false: the case cannot be made here
    int number;
    const char* message;
  } cases[] = {
      {"directory nobody may write",
       [&] { return chmod((root + "/c/shared").c_str(), 0555) == 0 && AsOtherUser(root); },
       maint::MessageCannotDelete, "Cannot delete C:\\SHARED\\SUB.MNU"},
      // Read-only, as DOS keeps such a file: not deleted, even by root.
      {"read-only file", [&] { return chmod(SubPath().c_str(), 0444) == 0; },
       maint::MessageCannotDelete, "Cannot delete C:\\SHARED\\SUB.MNU"},
      // Its password could not be checked: an unreadable file is not deleted unasked.
      {"file nobody may read",
       [&] {
         return chmod((root + "/c/shared").c_str(), 0777) == 0 && chmod(SubPath().c_str(), 0) == 0 &&
                AsOtherUser(root);
       },
       maint::MessageCannotRead, "Cannot read C:\\SHARED\\SUB.MNU"},
  };
  struct Asked {
    int mode;
    const char* answer;
  } asked[] = {{1, "s"}, {2, "d"}, {3, "d"}};
  for (const auto& c : cases) {
    for (const auto& a : asked) {
      if (!c.spoil()) {
        std::printf("skipped: %s\n", c.what);
        break;
      }
      const std::string what = std::string(c.what) + ", mode " + std::to_string(a.mode);
      EXPECT_EQ(Ask(a.mode, a.answer, true), 0) << what;
      EXPECT_TRUE(SawMessage(c.number, c.message)) << what;
      EXPECT_TRUE(hl::ScriptDone()) << what;
      TearDown();
      EXPECT_TRUE(fs::exists(SubPath())) << what;
      chmod(SubPath().c_str(), 0644);
    }
  }
  // Once it can be deleted, it is.
  EXPECT_EQ(Ask(1, "s", false), 1);
  EXPECT_TRUE(hl::ScriptDone());
  EXPECT_FALSE(fs::exists(SubPath()));
}

}  // namespace
