// Moving through the menu path: down into sub-menus and back, home, missing and
// invalid menus, the depth limit and the first-menu fallback, on the headless screen.
#include "menus/navigation.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "common/hooks.h"
#include "common/keycodes.h"
#include "common/text.h"
#include "exec/substitute.h"
#include "exec/state.h"
#include "menus/keys.h"
#include "menus/menufile.h"
#include "menus/state.h"
#include "menus/menutext.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "screen/choice.h"
#include "screen/keyboard.h"
#include "screen/windows.h"
#include "screen/state.h"
#include "settings/setup.h"
#include "startup/dirs.h"
#include "startup/setup.h"
#include "support/harness.h"
#include "support/state.h"
#include "support/tempdrive.h"

namespace {

namespace fs = std::filesystem;
namespace headless = platform::headless;
using harness::Locate;

// Screens seen whenever a key was read, so that a message can be checked after it
// has closed again.
std::vector<std::string> Seen;
// The screen is taken while the key is only being delivered, before the program acts on it, so a
// message that this key dismisses is still in the snapshot. An empty key adds nothing.
void RememberScreen(std::string& key) {
  if (!key.empty()) Seen.push_back(headless::ScreenText());
}

// Searches all screens kept since SetUp cleared the list, so text from an earlier Step still
// counts. To prove that a message came up a second time, a test would have to clear Seen in
// between.
bool SeenText(const std::string& text) {
  for (const auto& s : Seen)
    if (s.find(text) != std::string::npos) return true;
  return false;
}

// Menus are real files on a temporary drive, and keys come from a script. Queue keys before the
// call that reads them, including those that dismiss a message or answer a password prompt: these
// waits happen inside ShowMenu, so one Step may use up several keys.
class NavigationTest : public ::testing::Test {
 protected:
  // The settings and menus::Path are globals that outlive a test, so they are set afresh here. A
  // test that depends on another global has to reset that one as well.
  void SetUp() override {
    testsupport::ResetScreen();
    fs::create_directories(root + "/c/menus");
    drive.Map('C', "c");
    ASSERT_EQ(platform::SelectDrive('C'), 0);
    settings::UserMenuDirs = "C:\\MENUS\\";
    settings::RamMenuDir = "";
    settings::RamCopy = 0;
    settings::BatchDir = "C:\\";
    settings::TempBase = "QTEST";
    // The file is called MAIN.MNU, but the path keeps the spelling given here: tests expect
    // Name(1) to be "Main".
    settings::MainMenu = "Main";
    settings::ScreenSave = 0;
    settings::CreatorPassword = "";
    testsupport::ClearMenuPath();
    menus::MenuShown = false;
    menus::Path.SetKeysShown(false);
    menus::KeysLoaded = false;
    menus::Path.SetPasswordInForce("");
    screen::PendingKeys.clear();
    Seen.clear();
    common::StatusHook = RememberScreen;

    // The main window and the menu colours, as start-up sets them.
    screen::OpenWindow(screen::MenuWindow, settings::Colours[settings::UserWindow],
                       {.border = screen::DoubleBorder, .saveUnder = screen::NoSaveUnder});
    // Balanced by the ChoiceLevelPop in TearDown; keep the two together, or the choice levels no
    // longer match from one test to the next.
    screen::ChoiceLevelPush(settings::Colours[settings::UserId],
                            settings::Colours[settings::UserDescription],
                            settings::Colours[settings::UserBar]);
  }
  void TearDown() override {
    common::StatusHook = nullptr;
    screen::ChoiceLevelPop();
  }

  // Compiles the menu text to the binary form and writes it under the name exactly as given. A
  // failed ASSERT leaves only this helper, not the test that called it, so the first failure
  // reported is the one to look at.
  void Menu(const std::string& name, const std::string& text) {
    std::string bytes, error;
    ASSERT_TRUE(menus::TextToMenuFile(text, false, bytes, error)) << error;
    std::ofstream(root + "/c/menus/" + name + ".MNU", std::ios::binary) << bytes;
  }
  // A menu whose selections open the given sub-menus.
  void MenuOf(const std::string& name, const std::string& title,
              const std::vector<std::string>& subs) {
    // Entries get the IDs A, B, C in the order of subs: {"ONE", "TWO"} gives "A Open ONE" and "B
    // Open TWO". The sub-menus need no file unless a test opens them.
    std::string text = "type: alpha\ntitle: " + title + "\n";
    for (const auto& s : subs) text += "selection: Open " + s + "\nsubmenu: " + s + "\n";
    Menu(name, text);
  }

  // One pass of the main loop: the list runs, then Esc goes back, "\" home, and a
  // chosen selection opens its sub-menu (what running a sub-menu-only selection does).
  void Step() {
    int choice = 0, key = 0;
    // A level without entries, such as one made for a missing menu, has no list to run, so its key
    // is read directly and choice stays 0.
    if (menus::Path.Current().count > 0) {
      int cur = menus::Path.Highlight();
      screen::ChoiceListRun(choice, cur, key, menus::Path.Current().descriptions, 0);
      // Stored before any ShowMenu below can change the depth, so that the bar position is
      // recorded for the level the list ran on.
      menus::Path.SetHighlight(cur);
    } else {
      screen::GetKeyCode(key);
    }
    if (key == common::KeyEsc) {
      // An empty name means one level back here; with no path yet, the same call opens the main
      // menu.
      menus::ShowMenu("");
    } else if (key == '\\') {
      menus::ShowMenu(settings::MainMenu);
    } else if (choice > 0) {
      std::string packed = menus::Path.Current().commands[choice];
      size_t p = 0;
      // Each round moves p just past the next separator, so after three rounds it stands at the
      // fourth field. With "a|b|c|SUBA", where | stands for the separator, p goes 2, 4, 6. In a
      // string with no separator at all, npos + 1 wraps to 0, which the next line takes as no
      // sub-menu.
      for (int f = 0; f < 3 && p != std::string::npos; ++f) p = packed.find('\xF9', p) + 1;
      std::string sub = p == 0 ? std::string() : common::Left(packed.substr(p), 8);
      // The password of the present level is offered to the sub-menu for this one call and
      // withdrawn afterwards. It has to be read before ShowMenu, which changes the depth.
      menus::Path.SetPasswordInForce(menus::Path.Password(menus::Path.Depth()));
      // The test for an empty name matters: ShowMenu("") would go back a level instead of doing
      // nothing.
      if (!sub.empty()) menus::ShowMenu(sub);
      menus::Path.SetPasswordInForce("");
    }
  }
  void Keys(std::initializer_list<int> codes) {
    for (int c : codes) headless::PushKey(c);
  }

  bool Highlighted(const std::string& text) { return harness::BarOn(text); }
  // The spaces around the title make the match exact, so a longer title that merely contains this
  // one fails. Row 1 is the top border of the main window.
  bool TitleShown(const std::string& title) {
    int row = 0, col = 0;
    return Locate(" " + title + " ", row, col) && row == 1;
  }

  // Must stay declared before root, which is initialised from it; members are built in the order
  // of declaration.
  testsupport::TempDrive drive{"navigation_test"};
  const std::string root = drive.Root();
};

TEST_F(NavigationTest, DownThreeLevelsAndBackKeepsTheBar) {
  MenuOf("MAIN", "Main menu", {"ONE", "TWO", "SUBA"});
  MenuOf("SUBA", "Level A", {"X", "SUBB"});
  MenuOf("SUBB", "Level B", {"SUBC"});
  MenuOf("SUBC", "Level C", {"Y", "Z"});
  menus::ShowMenu("");
  ASSERT_EQ(menus::Path.Depth(), 1);
  EXPECT_EQ(menus::Path.Name(1), "Main");
  EXPECT_TRUE(TitleShown("Main menu"));
  EXPECT_TRUE(Highlighted("A Open ONE"));

  // C opens SUBA from the main menu, b opens SUBB and A opens SUBC, one key for each Step. The
  // lower-case b shows that IDs match in either case.
  Keys({'C', 'b', 'A'});  // chosen by their IDs
  Step();
  Step();
  Step();
  ASSERT_EQ(menus::Path.Depth(), 4);
  EXPECT_EQ(menus::Path.Name(4), "SUBC");
  EXPECT_TRUE(TitleShown("Level C"));
  Keys({common::KeyDown, common::KeyEsc});
  Step();  // the bar moves, then Esc
  EXPECT_EQ(menus::Path.Depth(), 3);
  // The path is now three levels deep, yet the bar position of the level just left can still be
  // read.
  EXPECT_EQ(menus::Path.Selection(4), 2);
  EXPECT_TRUE(TitleShown("Level B"));
  Keys({common::KeyEsc, common::KeyEsc});
  Step();
  EXPECT_TRUE(TitleShown("Level A"));
  // Going back puts the bar on the entry that was chosen on the way down, not on the first one,
  // which the next check rules out.
  EXPECT_TRUE(Highlighted("B Open SUBB"));
  EXPECT_FALSE(Highlighted("A Open X"));
  Step();
  EXPECT_EQ(menus::Path.Depth(), 1);
  EXPECT_TRUE(TitleShown("Main menu"));
  EXPECT_TRUE(Highlighted("C Open SUBA"));
  EXPECT_FALSE(Highlighted("A Open ONE"));
}

TEST_F(NavigationTest, HomeFromLevelFive) {
  MenuOf("MAIN", "Main menu", {"NONE", "L2"});
  MenuOf("L2", "Two", {"L3"});
  MenuOf("L3", "Three", {"L4"});
  MenuOf("L4", "Four", {"L5"});
  MenuOf("L5", "Five", {"NONE"});
  menus::ShowMenu("Main");
  // B is the second entry of the main menu, so its bar is left on 2; the three A keys then go
  // through L2, L3 and L4 to L5 at depth 5.
  Keys({'B', 'A', 'A', 'A'});
  for (int i = 0; i < 4; ++i) Step();
  ASSERT_EQ(menus::Path.Depth(), 5);
  EXPECT_TRUE(TitleShown("Five"));
  headless::PushKeys("\\");
  Step();
  EXPECT_EQ(menus::Path.Depth(), 1);
  EXPECT_EQ(menus::Path.Selection(1), 2);
  EXPECT_TRUE(TitleShown("Main menu"));
  EXPECT_TRUE(Highlighted("B Open L2"));
}

TEST_F(NavigationTest, HomeFromAStartMenuThatIsNotTheMain) {
  MenuOf("MAIN", "Main menu", {"P", "Q", "R"});
  MenuOf("OTHER", "Started here", {"S", "T"});
  menus::ShowMenu("OTHER");
  ASSERT_EQ(menus::Path.Depth(), 1);
  EXPECT_EQ(menus::Path.Name(1), "OTHER");
  // One Step reads both keys: the list handles Down itself and returns only at the backslash. The
  // bar is then on 2, so Selection(1) being 1 below shows that the main menu replaced OTHER with a
  // fresh position.
  Keys({common::KeyDown, '\\'});
  Step();
  EXPECT_EQ(menus::Path.Depth(), 1);
  EXPECT_EQ(menus::Path.Name(1), "Main");
  EXPECT_EQ(menus::Path.Selection(1), 1);
  EXPECT_TRUE(Highlighted("A Open P"));
}

TEST_F(NavigationTest, MissingMenuBecomesAnEmptyLevelTitledWithItsName) {
  MenuOf("MAIN", "Main menu", {"NOWHERE"});
  menus::ShowMenu("Main");
  Keys({'A', ' '});  // choose, then dismiss the message
  Step();
  EXPECT_TRUE(SeenText("Menu NOWHERE not in C:\\MENUS\\"));
  ASSERT_EQ(menus::Path.Depth(), 2);
  EXPECT_EQ(menus::Path.Name(2), "NOWHERE");
  // A missing menu still becomes a level of the path, unlike an invalid one, which leaves the path
  // as it was.
  EXPECT_EQ(menus::Path.Current().count, 0);
  EXPECT_EQ(menus::Path.Current().title, "NOWHERE");
  EXPECT_TRUE(TitleShown("NOWHERE"));
  int row = 0, col = 0;
  EXPECT_FALSE(Locate("Open NOWHERE", row, col));  // the window was cleared
  Keys({common::KeyEsc});
  Step();
  EXPECT_EQ(menus::Path.Depth(), 1);
  EXPECT_TRUE(TitleShown("Main menu"));
}

TEST_F(NavigationTest, TheEleventhLevelIsRefused) {
  for (int i = 1; i <= 10; ++i)
    MenuOf("M" + std::to_string(i), "Menu " + std::to_string(i), {"M" + std::to_string(i + 1)});
  // Starting at M2 makes menu and level numbers agree: from level 1, nine A keys lead through M2
  // to M10 at level 10.
  MenuOf("MAIN", "Main menu", {"M2"});
  menus::ShowMenu("Main");
  for (int i = 0; i < 9; ++i) Keys({'A'});
  for (int i = 0; i < 9; ++i) Step();
  ASSERT_EQ(menus::Path.Depth(), 10);
  EXPECT_EQ(menus::Path.Name(10), "M10");
  // The tenth A asks for M11, which has no file either; the message seen must be the one about the
  // limit. The space dismisses it.
  Keys({'A', ' '});
  Step();
  EXPECT_TRUE(SeenText("Maximum number of menus reached, ignoring M11"));
  EXPECT_EQ(menus::Path.Depth(), 10);
  EXPECT_EQ(menus::Path.Name(10), "M10");
  EXPECT_TRUE(TitleShown("Menu 10"));
  EXPECT_EQ(menus::Path.Name(9), "M9");
}

TEST_F(NavigationTest, InvalidMenusAreIgnored) {
  // Two ways to be invalid: BAD* fails by its name, as no such file is written, and EMPTY by its
  // content, a file of zero bytes.
  MenuOf("MAIN", "Main menu", {"BAD*", "EMPTY"});
  std::ofstream(root + "/c/menus/EMPTY.MNU", std::ios::binary) << "";
  menus::ShowMenu("Main");
  Keys({'A', ' '});
  Step();
  EXPECT_TRUE(SeenText("Menu BAD* is invalid, ignoring it"));
  EXPECT_EQ(menus::Path.Depth(), 1);
  EXPECT_EQ(menus::Path.Current().title, "Main menu");
  EXPECT_TRUE(TitleShown("Main menu"));
  Keys({'B', ' '});
  Step();
  EXPECT_TRUE(SeenText("Menu EMPTY is invalid, ignoring it"));
  EXPECT_EQ(menus::Path.Depth(), 1);
  EXPECT_EQ(menus::Path.Current().count, 2);
  EXPECT_TRUE(Highlighted("B Open EMPTY"));
}

TEST_F(NavigationTest, ProtectedSubMenuWithoutItsPasswordKeepsTheParent) {
  MenuOf("MAIN", "Main menu", {"SECRET"});
  Menu("SECRET", "type: alpha\ntitle: Secret\npassword: OPEN\nselection: x\n");
  menus::ShowMenu("Main");
  Keys({'A', common::KeyEsc});  // Esc at the password prompt
  Step();
  EXPECT_TRUE(SeenText("Enter password for menu SECRET"));
  // Both keys were read, so the Esc went to the prompt and was not left over for the list.
  EXPECT_TRUE(headless::ScriptDone());
  EXPECT_EQ(menus::Path.Depth(), 1);
  EXPECT_TRUE(TitleShown("Main menu"));
  // The same password as the level above opens it without a prompt.
  menus::Path.SetLevelPassword("OPEN");
  // No key is queued for a prompt. Step hands the level's password to ShowMenu, where it matches
  // the one of SECRET.
  Keys({'A'});
  Step();
  EXPECT_EQ(menus::Path.Depth(), 2);
  EXPECT_TRUE(TitleShown("Secret"));
  EXPECT_EQ(menus::Path.Password(2), "OPEN");
}

TEST_F(NavigationTest, FirstMenuFallsBackToTheMainMenu) {
  MenuOf("MAIN", "Main menu", {"A"});
  std::ofstream(root + "/c/menus/BROKEN.MNU", std::ios::binary) << "\x01";
  headless::PushKeys(" ");  // message 407
  // The path is still empty, so there is no parent to stay on; the main menu takes level 1 in
  // place of the broken one.
  menus::ShowMenu("BROKEN");
  EXPECT_TRUE(SeenText("Menu BROKEN is invalid, ignoring it"));
  ASSERT_EQ(menus::Path.Depth(), 1);
  EXPECT_EQ(menus::Path.Name(1), "Main");
  EXPECT_TRUE(menus::MenuShown);
  EXPECT_TRUE(TitleShown("Main menu"));
}

TEST_F(NavigationTest, ReentryAtAnInvalidLevelFallsBackOneLevel) {
  MenuOf("MAIN", "Main menu", {"MID"});
  MenuOf("MID", "Middle", {"GONE"});
  std::ofstream(root + "/c/menus/GONE.MNU", std::ios::binary) << "";
  // The path is filled by hand without loading anything, as if the program came back to a menu
  // three levels down. GONE is already the current level, so ShowMenu re-enters it instead of
  // adding a fourth.
  menus::Path.Push("Main", 1, "");
  menus::Path.Push("MID", 1, "");
  menus::Path.Push("GONE", 1, "");
  headless::PushKeys(" ");
  menus::ShowMenu("GONE");
  EXPECT_EQ(menus::Path.Depth(), 2);
  EXPECT_TRUE(TitleShown("Middle"));
}

TEST_F(NavigationTest, WhenEvenTheFallbackFailsTheProgramEnds) {
  Menu("MAIN", "type: alpha\ntitle: Locked\npassword: OPEN\n");
  Keys({common::KeyEsc, common::KeyEsc});  // the password prompt, then again on the fallback
  bool ended = false;
  try {
    // On the headless platform the end of the program arrives as an exception, which lets the test
    // go on and look at what was printed.
    menus::ShowMenu("");
  } catch (const headless::ProcessEnded&) {
    ended = true;
  }
  ASSERT_TRUE(ended);
  auto printed = headless::PrintedLines();
  ASSERT_FALSE(printed.empty());
  EXPECT_EQ(printed.back(), "Exiting due to password failure");
}

TEST_F(NavigationTest, SubMenuDifferingOnlyInCaseDoesNothing) {
  // Entry A names the menu that is already open, only in other letters: "main" against "Main".
  MenuOf("MAIN", "Main menu", {"main", "X"});
  menus::ShowMenu("Main");
  fs::remove(root + "/c/menus/MAIN.MNU");  // any load would now report a missing menu
  screen::WriteAt(10, 40, "#", 7);         // any redraw would clear this
  Keys({'A'});
  Step();
  EXPECT_EQ(menus::Path.Depth(), 1);
  int row = 0, col = 0;
  ASSERT_TRUE(Locate("#", row, col));
  EXPECT_EQ(row, 10);
  EXPECT_EQ(col, 40);
  EXPECT_TRUE(headless::ScriptDone());
}

TEST_F(NavigationTest, LeavingTheKeysListRedrawsTheMenuFromMemory) {
  MenuOf("MAIN", "Main menu", {"A", "B"});
  menus::ShowMenu("Main");
  headless::PushKeys(" ");  // message 901: no keys file
  menus::ShowKeysList(0);
  EXPECT_TRUE(menus::Path.KeysShown());
  EXPECT_TRUE(TitleShown("Programmable Keys"));
  int row = 0, col = 0;
  EXPECT_TRUE(Locate("Alt-A", row, col));
  EXPECT_TRUE(Locate("Alt-Z", row, col));
  fs::remove(root + "/c/menus/MAIN.MNU");
  // Main is already the current menu, a case in which ShowMenu otherwise does nothing; because the
  // keys list is shown, it redraws. With the file gone, the entries can only come from memory.
  menus::ShowMenu("Main");
  EXPECT_FALSE(menus::Path.KeysShown());
  EXPECT_TRUE(TitleShown("Main menu"));
  EXPECT_TRUE(Highlighted("A Open A"));
}

TEST_F(NavigationTest, TitlesAreSubstitutedAndCut) {
  headless::SetClock({2024, 3, 7, 4, 9, 5, 3});
  std::string longTitle(90, 'T');
  MenuOf("MAIN", "Today &DATE&", {"LONG"});
  MenuOf("LONG", longTitle, {"X"});
  menus::ShowMenu("Main");
  EXPECT_TRUE(TitleShown("Today 03-07-2024"));
  Keys({'A'});
  Step();
  // TitleShown wants a space on both sides, so this passes for exactly 74 of the 90 letters.
  EXPECT_TRUE(TitleShown(std::string(74, 'T')));
  int row = 0, col = 0;
  EXPECT_FALSE(Locate(std::string(75, 'T'), row, col));
}

TEST_F(NavigationTest, NumericMenuWithTwoDigitIds) {
  std::string text = "type: numeric\ntitle: Numbers\n";
  for (int i = 1; i <= 12; ++i)
    text += "selection: Item " + std::to_string(i) + "\nsubmenu: " + (i == 11 ? "ELEVEN" : "NO") + "\n";
  Menu("MAIN", text);
  MenuOf("ELEVEN", "Eleventh", {"X"});
  menus::ShowMenu("Main");
  int row = 0, col = 0;
  EXPECT_TRUE(Locate("01 Item 1", row, col));
  EXPECT_TRUE(Locate("12 Item 12", row, col));
  // Twelve entries give two-digit IDs, and both digits are needed to choose. Only entry 11 leads
  // to ELEVEN, so the title below tells whether the right one was taken.
  headless::PushKeys("11");
  Step();
  EXPECT_EQ(menus::Path.Depth(), 2);
  EXPECT_TRUE(TitleShown("Eleventh"));
}

}  // namespace
