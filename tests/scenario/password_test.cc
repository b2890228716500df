// The password prompt on the bottom lines: concealed entry, the blinking error and
// retry, Esc, remembered and creator passwords, and a protected menu asking for its own.
#include "dialogs/password.h"
#include "dialogs/state.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "common/hooks.h"
#include "common/keycodes.h"
#include "menus/menufile.h"
#include "menus/state.h"
#include "menus/menutext.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "screen/keyboard.h"
#include "screen/windows.h"
#include "screen/state.h"
#include "settings/setup.h"
#include "startup/setup.h"
#include "support/state.h"
#include "support/tempdrive.h"

namespace {

namespace fs = std::filesystem;
namespace hl = platform::headless;
using dialogs::Scramble;

// A protected value starts with this byte, left in the clear. The scrambled rest holds the
// password, the End byte and then the payload.
const std::string Protected = "\xAF";
const std::string End = "\xAE";
constexpr int PromptColour = 48;
const std::string WrongText = " Password entered is not correct ";

struct Poll {
  std::string screen;
  int errorAttr;  // where the error text starts on row 24
};
std::vector<Poll> Polls;

// Runs as the key is delivered, so Polls[n] is the screen after n keys have been handled and
// Polls[0] the untouched prompt. Column 24 is where the error starts: its 33 characters are
// centred in 80 columns.
void Record(std::string& key) {
  if (key.empty()) return;
  Polls.push_back(Poll{hl::ScreenText(), hl::AttrAt(24, 24)});
}

bool AnyPollShows(const std::string& text) {
  for (const auto& p : Polls)
    if (p.screen.find(text) != std::string::npos) return true;
  return false;
}

// Works on bytes, so a box-drawing character counts as three in positions within the row. The row
// must exist in the text. For a last row without a newline, the huge length is cut off at the end
// of the string.
std::string Row(const std::string& screen, int row) {
  size_t from = 0;
  for (int r = 1; r < row; ++r) from = screen.find('\n', from) + 1;
  return screen.substr(from, screen.find('\n', from) - from);
}

class PasswordPromptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetScreen();
    settings::EntryMode = 2;
    settings::CreatorPassword.clear();
    dialogs::MenuKey = dialogs::DefaultMenuKey;
    dialogs::SelectionKey = dialogs::DefaultSelectionKey;
    Polls.clear();
    common::StatusHook = Record;
    // Text on a row that the prompt covers, so that ExpectClosed can tell whether the screen was
    // put back. The snapshot on the next line has to come after it.
    screen::WriteAt(23, 1, "underneath", 7);
    before = hl::ScreenText();
  }
  void TearDown() override {
    common::StatusHook = nullptr;
    settings::CreatorPassword.clear();
    settings::EntryMode = 2;
  }
  // The payload is scrambled along with the password, so a menu title cannot be read from the file
  // before the prompt is answered.
  static std::string MenuHeader(const std::string& password, const std::string& payload) {
    return Protected + Scramble(dialogs::MenuKey, password + End + payload);
  }
  // Same layout with nothing after the End byte, and scrambled with the selection key, not the
  // menu key.
  static std::string SetupPassword(const std::string& password) {
    return Protected + Scramble(dialogs::SelectionKey, password + End);
  }
  // Rows 1..24 as they were (row 25 is the status line, which the prompt updates).
  void ExpectClosed() {
    EXPECT_EQ(screen::WindowCount, 0);
    // A row is 80 characters and a newline, so 24 * 81 = 1944 bytes cover rows 1 to 24.
    EXPECT_EQ(hl::ScreenText().substr(0, 24 * 81), before.substr(0, 24 * 81));
  }
  std::string before;
};

TEST_F(PasswordPromptTest, WrongPasswordBlinksAndAsksAgain) {
  std::string stored = MenuHeader("OPEN", "1Title"), remembered;
  // Set to the opposite of the expected result, so the check fails if the prompt never writes it.
  // The other tests here do likewise.
  bool aborted = true;
  hl::PushKeys("wrong\ropen\r");
  // The mode goes with the key the value was scrambled with: -1 for menu headers, 0 for values
  // under the selection key. On success stored is replaced by its payload and remembered by the
  // password.
  dialogs::PasswordPrompt("Enter password for menu X", stored, remembered, -1, aborted);
  EXPECT_FALSE(aborted);
  EXPECT_EQ(stored, "1Title");
  EXPECT_EQ(remembered, "OPEN");
  EXPECT_TRUE(hl::ScriptDone());
  ExpectClosed();

  // One poll for each key: five letters and Enter, then four letters and Enter.
  ASSERT_EQ(Polls.size(), 11u);
  // The question on the top border, the field empty and no error yet.
  EXPECT_EQ(Row(Polls[0].screen, 22).find(" Enter password for menu X "), 6u);  // after "┌─" (3 bytes each)
  EXPECT_EQ(Row(Polls[0].screen, 24).find(WrongText), std::string::npos);
  // Each typed character shows as one "-".
  EXPECT_NE(Row(Polls[5].screen, 23).find("│ -----  "), std::string::npos);
  // After the wrong one: an empty field and the blinking error, centred on the bottom border.
  EXPECT_EQ(Row(Polls[6].screen, 23).find('-'), std::string::npos);
  size_t at = Row(Polls[6].screen, 24).find(WrongText);
  ASSERT_NE(at, std::string::npos);
  // Adding 128 sets the blink bit of the text attribute, so 48 becomes 176.
  EXPECT_EQ(Polls[6].errorAttr, PromptColour + 128);
  // It stays while the user tries again.
  EXPECT_NE(Row(Polls[10].screen, 24).find(WrongText), std::string::npos);
  // What was typed never showed.
  for (const char* secret : {"wrong", "WRONG", "open", "OPEN"}) EXPECT_FALSE(AnyPollShows(secret));
}

TEST_F(PasswordPromptTest, EscAbortsAndChangesNothing) {
  const std::string original = MenuHeader("OPEN", "1Title");
  std::string stored = original, remembered = "STALE";
  bool aborted = false;
  hl::PushKeys("op");
  hl::PushKey(common::KeyEsc);
  dialogs::PasswordPrompt("Enter password for menu X", stored, remembered, -1, aborted);
  EXPECT_TRUE(aborted);
  EXPECT_EQ(stored, original);
  // A cancelled prompt leaves both strings alone: the value is still scrambled and the old
  // password is kept, not emptied.
  EXPECT_EQ(remembered, "STALE");
  ExpectClosed();
}

TEST_F(PasswordPromptTest, RememberedPasswordOpensWithoutAsking) {
  std::string stored = MenuHeader("OPEN", "1Title"), remembered = "OPEN";
  bool aborted = true;
  dialogs::PasswordPrompt("Enter password for menu X", stored, remembered, -1, aborted);
  EXPECT_FALSE(aborted);
  EXPECT_EQ(stored, "1Title");
  EXPECT_EQ(remembered, "OPEN");
  // No key was queued and none was read, so the password passed in was enough.
  EXPECT_TRUE(Polls.empty());
  ExpectClosed();
}

TEST_F(PasswordPromptTest, ARememberedPasswordThatNoLongerMatchesLeadsToThePrompt) {
  std::string stored = MenuHeader("NEW", "1Title"), remembered = "OPEN";
  bool aborted = true;
  hl::PushKeys("new\r");
  dialogs::PasswordPrompt("Enter password for menu X", stored, remembered, -1, aborted);
  EXPECT_FALSE(aborted);
  EXPECT_EQ(remembered, "NEW");
  EXPECT_FALSE(Polls.empty());
}

TEST_F(PasswordPromptTest, CreatorPasswordOpensEveryPromptAndGivesTheItemsOwn) {
  // The creator password is itself stored in protected form, like the other setup passwords.
  settings::CreatorPassword = SetupPassword("BOSS");
  // Covers both keys and both modes, with and without a payload. The column own is what remembered
  // must hold afterwards: the item's password, although BOSS was typed.
  struct Case {
    std::string stored;
    int mode;
    std::string own, payload;
  } cases[] = {
      {MenuHeader("OPEN", "1Title"), -1, "OPEN", "1Title"},
      {Protected + Scramble(dialogs::SelectionKey, "SEL" + End + "\xF9\xF9\xF9"), 0, "SEL",
       "\xF9\xF9\xF9"},
      {SetupPassword("QUIT"), 0, "QUIT", ""},
  };
  for (auto& c : cases) {
    std::string remembered;
    bool aborted = true;
    hl::PushKeys("boss\r");
    dialogs::PasswordPrompt("Enter password for selection", c.stored, remembered, c.mode,
                            aborted);
    EXPECT_FALSE(aborted);
    EXPECT_EQ(remembered, c.own);
    EXPECT_EQ(c.stored, c.payload);
    EXPECT_TRUE(hl::ScriptDone());
  }
}

TEST_F(PasswordPromptTest, UnprotectedValuesAskNothing) {
  // Neither value starts with the protection byte. The loop variable is a copy because the prompt
  // takes a string it may change.
  for (std::string stored : {"", "1Plain title"}) {
    std::string remembered;
    bool aborted = true;
    dialogs::PasswordPrompt("Enter password for menu X", stored, remembered, -1, aborted);
    EXPECT_FALSE(aborted);
    EXPECT_TRUE(Polls.empty());
  }
  ExpectClosed();
}

TEST_F(PasswordPromptTest, AtMostEightCharactersAreTyped) {
  std::string stored = SetupPassword("ABCDEFGH"), remembered;
  bool aborted = true;
  // The counter is not assumed to start at 0, so the difference is checked: ten letters for eight
  // places give two chirps.
  int chirps = hl::ChirpCount();
  hl::PushKeys("abcdefghij\r");
  dialogs::PasswordPrompt("Enter password required when entering Quadrant", stored, remembered,
                          0, aborted);
  EXPECT_FALSE(aborted);
  EXPECT_EQ(remembered, "ABCDEFGH");
  EXPECT_EQ(hl::ChirpCount() - chirps, 2);
}

TEST_F(PasswordPromptTest, OverwriteEntryModeWorksTheSame) {
  settings::EntryMode = 7;
  std::string stored = SetupPassword("PASS"), remembered;
  bool aborted = true;
  hl::PushKeys("pass\r");
  dialogs::PasswordPrompt("Enter password required when quiting Quadrant", stored, remembered,
                          0, aborted);
  EXPECT_FALSE(aborted);
  EXPECT_EQ(remembered, "PASS");
}

TEST_F(PasswordPromptTest, CheckPassword) {
  const std::string entry = SetupPassword("ENTRY");
  hl::PushKeys("entry\r");
  EXPECT_TRUE(dialogs::CheckPassword("Enter password required when entering Quadrant", entry));
  EXPECT_TRUE(AnyPollShows(" Enter password required when entering Quadrant "));
  // The wrong password brings the prompt back instead of ending the check; it takes the Esc to
  // return false.
  hl::PushKeys("x\r");
  hl::PushKey(common::KeyEsc);
  EXPECT_FALSE(dialogs::CheckPassword("Enter password required when entering Quadrant", entry));
  EXPECT_TRUE(hl::ScriptDone());
  settings::CreatorPassword = SetupPassword("BOSS");
  hl::PushKeys("boss\r");
  EXPECT_TRUE(dialogs::CheckPassword("Enter password required for system menus/windows", entry));
  ExpectClosed();
}

// A protected menu asks for its password when the one it is offered does not open it.
TEST_F(PasswordPromptTest, AProtectedMenuAsksForItsPassword) {
  testsupport::TempDrive drive("password_test");
  const std::string root = drive.Root();
  fs::create_directories(root + "/MENUS");
  // Here the root itself is drive C, so root/MENUS is C:\MENUS\.
  drive.Map('C');
  platform::SelectDrive('C');
  settings::UserMenuDirs = "C:\\MENUS\\";
  settings::RamMenuDir = "";
  settings::RamCopy = 0;
  std::string bytes, error;
  ASSERT_TRUE(menus::TextToMenuFile(
      "type: first\ntitle: Secret\npassword: OPEN\nselection: Hidden\n", false, bytes, error));
  std::ofstream(root + "/MENUS/SECRET.MNU", std::ios::binary) << bytes;

  // Goes in as the password to try first and comes out as the one that opened the menu. As OTHER
  // does not match, the prompt appears and takes the queued keys.
  std::string candidate = "OTHER";
  // A value other than the expected 0, so that the check below fails if the call leaves it
  // untouched.
  int result = -9;
  hl::PushKeys("open\r");
  menus::LoadMenuFile("SECRET", candidate, result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(candidate, "OPEN");
  EXPECT_EQ(menus::Path.Current().title, "Secret");
  EXPECT_EQ(menus::Path.Current().descriptions[1], "Hidden");
  EXPECT_TRUE(AnyPollShows(" Enter password for menu SECRET "));
  ExpectClosed();
}

}  // namespace
