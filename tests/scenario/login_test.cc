// A login menu (--login): the login set, the locked system menu, no commands, and
// every run in the system log, through the whole program on the headless screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "common/keycodes.h"
#include "common/markers.h"
#include "dialogs/password.h"
#include "dialogs/state.h"
#include "exec/batch.h"
#include "platform/headless.h"
#include "platform/login.h"
#include "platform/process.h"
#include "settings/setup.h"
#include "startup/setup.h"
#include "support/envvar.h"
#include "support/harness.h"
#include "support/state.h"

namespace {

using namespace common;
using harness::Installation;
using harness::RunProgram;
using harness::ScreenHas;
namespace hl = platform::headless;

// The two main menus differ in their titles, so the title on the screen tells which set a run
// opened.
const char* const SharedMain = R"(type: alpha
title: Shared Main Menu
selection: Shell
mode: shell
command: ${SHELL:-/bin/sh}
)";

// The menu is of type alpha, so the key "a" picks Disk space. Its prompt collects the text that %0
// passes to df, which gives the log test something typed that must not be logged.
const char* const LoginMain = R"(type: alpha
title: Login Main Menu
selection: Disk space
prompt: Where
mode: shell
command: df -h -- %0
selection: Leave and list
mode: exit
command: ls
)";

const char* const Locked =
    "Login menu: system menu locked until an administrator sets a system password";

// Every test starts with both menu sets on disk, so a run that opens the wrong set still finds a
// menu and shows the wrong title instead of failing to start.
class Login : public ::testing::Test {
 protected:
  void SetUp() override {
    install.WriteMenu("MAIN.MNU", SharedMain);
    std::filesystem::create_directory(install.HostPath("login"));
    install.WriteMenu("login/MAIN.MNU", LoginMain);
    // The log and process records outlive a single test, and the tests check exact counts or
    // emptiness, so entries left by an earlier test would break them.
    platform::HeadlessLogLines().clear();
    platform::HeadlessProcessCalls().clear();
  }
  void ProgramWith(const std::function<void()>& edit) { harness::ProgramWith(install, edit); }

  testsupport::EnvVar comspec{"COMSPEC", "/bin/sh"};
  // It starts without a value because a command here makes --login return 1, which would spoil the
  // tests that expect a menu.
  testsupport::EnvVar original{"SSH_ORIGINAL_COMMAND", std::nullopt};
  Installation install;
};

TEST_F(Login, OpensTheLoginSetUnlessTheSetupNamesAnotherMainMenu) {
  EXPECT_EQ(RunProgram({"--login"}), -1);
  EXPECT_TRUE(ScreenHas("Login Main Menu")) << hl::ScreenText();
  harness::ResetProgram();
  EXPECT_EQ(RunProgram(), -1);
  EXPECT_TRUE(ScreenHas("Shared Main Menu")) << hl::ScreenText();
  install.WriteMenu("TOOLS.MNU", "type: alpha\ntitle: Tools Menu\n");
  // TOOLS.MNU lies beside the shared menu, not under login, so finding its title shows that a main
  // menu named in the setup wins over the login set.
  ProgramWith([] { settings::MainMenu = "TOOLS"; });
  EXPECT_EQ(RunProgram({"--login"}), -1);
  EXPECT_TRUE(ScreenHas("Tools Menu")) << hl::ScreenText();
}

TEST_F(Login, SystemMenuLockedWithoutASystemPasswordAndAskedForWithOne) {
  bool told = false, bar = false;
  hl::PushKeys("/");
  // The script is queued before the run and this check fires between its keys, since the next key
  // dismisses the message and it could not be seen afterwards.
  hl::PushCall([&] { told = ScreenHas(Locked) && ScreenHas("Message number 103"); });
  // The space dismisses the message, and the second slash shows that the menu stays locked on
  // another try.
  hl::PushKeys(" /");
  hl::PushCall([&] { bar = ScreenHas("Add  Update"); });
  EXPECT_EQ(RunProgram({"--login"}), -1);
  EXPECT_TRUE(told) << hl::ScreenText();
  EXPECT_FALSE(bar);
  EXPECT_TRUE(platform::HeadlessProcessCalls().empty());

  ProgramWith([] {
    settings::SystemPassword = ProtectedMark + dialogs::Scramble(dialogs::SelectionKey,
                                                                 std::string("ADMIN") + PasswordEnd);
  });
  bool asked = false;
  hl::PushKeys("/");
  hl::PushCall([&] { asked = ScreenHas("Enter password required for system menus/windows"); });
  // The stored password is ADMIN, so this also checks that lower-case typing is accepted.
  hl::PushKeys("admin\r");
  hl::PushCall([&] { bar = ScreenHas("Add  Update"); });
  EXPECT_EQ(RunProgram({"--login"}), -1);
  EXPECT_TRUE(asked);
  EXPECT_TRUE(bar) << hl::ScreenText();
}

TEST_F(Login, CommandsAreRefusedWithStatusOne) {
  EXPECT_EQ(RunProgram({"-c", "id"}), 1);
  ASSERT_FALSE(hl::PrintedLines().empty());
  EXPECT_NE(hl::PrintedLines().back().find("runs no commands"), std::string::npos);
  harness::ResetProgram();
  // The command now arrives through the environment instead of -c, and must be refused with the
  // same status.
  original.Set("id");
  EXPECT_EQ(RunProgram({"--login"}), 1);
  EXPECT_TRUE(platform::HeadlessProcessCalls().empty());
}

TEST_F(Login, EachRunIsLoggedWithoutWhatWasTyped) {
  hl::PushKeys("a");
  // These keys answer the prompt of Disk space, so the slash is text here and does not open the
  // system menu.
  hl::PushKeys("/secret-place\r");
  EXPECT_EQ(RunProgram({"--login"}), -1);
  ASSERT_EQ(platform::HeadlessLogLines().size(), 1u);
  const std::string line = platform::HeadlessLogLines()[0];
  EXPECT_NE(line.find("user="), std::string::npos) << line;
  EXPECT_NE(line.find(" menu=Main selection=\"Disk space\" mode=shell"), std::string::npos) << line;
  EXPECT_EQ(line.find("secret"), std::string::npos) << line;

  // A programmable key and the system menu's Exit are named without a description.
  harness::ResetProgram();
  platform::HeadlessLogLines().clear();
  install.WriteMenu("QUADRANT.KYS", "key: Alt-D Date and time\nmode: shell\ncommand: date\n");
  // The keys file is written at the top and then moved, so that it belongs to the login set.
  std::filesystem::rename(install.HostPath("QUADRANT.KYS"), install.HostPath("login/QUADRANT.KYS"));
  ProgramWith([] {
    // Without a system password the slash would only bring up the locked message, and Exit could
    // not be reached.
    settings::SystemPassword = ProtectedMark + dialogs::Scramble(dialogs::SelectionKey,
                                                                 std::string("ADMIN") + PasswordEnd);
  });
  // An Alt key is 255 plus the scan code of its letter, with the table counted from A, so D is
  // entry 3.
  hl::PushKey(255 + LetterScanCodes['D' - 'A']);
  hl::PushKeys("/ADMIN\re");
  EXPECT_EQ(RunProgram({"--login"}), 0);
  ASSERT_EQ(platform::HeadlessLogLines().size(), 2u);
  EXPECT_NE(platform::HeadlessLogLines()[0].find("selection=\"Alt-D Date and time\" mode=shell"),
            std::string::npos)
      << platform::HeadlessLogLines()[0];
  EXPECT_NE(platform::HeadlessLogLines()[1].find("selection=\"system menu Exit\" mode=exit"),
            std::string::npos)
      << platform::HeadlessLogLines()[1];

  // Not a login menu: nothing is logged.
  harness::ResetProgram();
  platform::HeadlessLogLines().clear();
  // The same menu text now serves as the shared main menu, which leaves the missing --login as the
  // difference that matters.
  install.WriteMenu("MAIN.MNU", LoginMain);
  hl::PushKeys("a/tmp\r");
  EXPECT_EQ(RunProgram(), -1);
  EXPECT_TRUE(platform::HeadlessLogLines().empty());
}

TEST(LoginLog, LineCarriesNoControlCharactersOrQuotes) {
  // Each quote and the newline becomes one question mark, so hi is followed by two. The false
  // argument gives mode=exit.
  EXPECT_EQ(exec::RunLogLine("ann", "/dev/pts/3", "MAIN", "Say \"hi\"\n", false),
            "user=ann tty=/dev/pts/3 menu=MAIN selection=\"Say ?hi??\" mode=exit");
}

}  // namespace
