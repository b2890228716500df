// The system menu behind "/": its bar, Keys, Run, Exit and Quit, through the whole
// program on the headless screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "common/hooks.h"
#include "common/keycodes.h"
#include "common/markers.h"
#include "dialogs/password.h"
#include "dialogs/state.h"
#include "menus/menutext.h"
#include "menus/state.h"
#include "platform/headless.h"
#include "platform/process.h"
#include "screen/windows.h"
#include "settings/setup.h"
#include "startup/setup.h"
#include "support/envvar.h"
#include "support/harness.h"
#include "support/state.h"

namespace {

using namespace common;
using harness::Installation;
using harness::Row;
using harness::RunProgram;
using harness::ScreenHas;
namespace hl = platform::headless;

const char* const MainMenu = R"(type: alpha
title: Main Menu
selection: First
mode: shell
command: true
selection: Second
command: true
)";

const char* const Keys = R"(key: Alt-C Calendar
mode: shell
command: cal
)";

// The initials all differ, and the key scripts choose by them: "/q" opens the bar and picks Quit.
// The whole row is also searched for to prove that the bar is gone.
const char* const BarRow =
    "Add  Update  Delete  Copy  Transfer  Menu  Keys  Setup  Run  Exit  Quit";

// Runs the program on a small main menu and one programmable key, with a Unix shell as the command
// processor unless a test sets another. Tests script the keys first and then run; calls placed
// between the keys look at the screen at that moment, since afterwards only the final screen is
// left.
class SystemMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    install.WriteMenu("MAIN.MNU", MainMenu);
    install.WriteMenu("QUADRANT.KYS", Keys);
    // The record of started processes is cleared by hand, so that calls made by an earlier test
    // are not counted here.
    platform::HeadlessProcessCalls().clear();
  }
  // Replaces the program file and resets the program, so it comes before the run; the menu files
  // stay as they are.
  void ProgramWith(const std::function<void()>& edit) { harness::ProgramWith(install, edit); }
  std::string Batch() { return install.ReadFile(harness::SessionFile("bat")); }
  const std::vector<platform::ProcessCall>& Calls() { return platform::HeadlessProcessCalls(); }

  // Declared before the installation because members are constructed in this order: the variable
  // is in place when the installation first resets the program.
  testsupport::EnvVar comspec{"COMSPEC", "/bin/sh"};
  Installation install;
};

// Builds a password in its stored form: a plain mark in front, then the password and its end
// marker scrambled together.
std::string Stored(const std::string& password) {
  return ProtectedMark + dialogs::Scramble(dialogs::SelectionKey, password + PasswordEnd);
}

TEST_F(SystemMenu, BarShowsEachDescriptionAndEscRestoresTheScreen) {
  std::string before, afterEsc;
  std::vector<std::string> descriptions;
  int help = 0;
  hl::PushCall([&] { before = hl::ScreenText(); });
  hl::PushKeys("/");
  const auto look = [&] {
    // The bar's window takes rows 1 to 4: border, bar, description, border.
    descriptions.push_back(Row(3));
    help = dialogs::HelpTopic();
  };
  hl::PushCall(look);
  // One look before the loop and eleven in it give twelve descriptions for eleven entries; the
  // last shows that Right wraps round to Add.
  for (int i = 0; i < 11; ++i) {
    hl::PushKey(KeyRight);
    hl::PushCall(look);
  }
  hl::PushKey(KeyEsc);
  hl::PushCall([&] { afterEsc = hl::ScreenText(); });
  EXPECT_EQ(RunProgram(), -1);
  EXPECT_EQ(help, 5);
  EXPECT_EQ(dialogs::HelpTopic(), 1);  // back on the menu's topic
  const char* const expected[] = {
      "Add a selection before or after current selection",
      "Update current selection",
      "Delete current selection",
      "Copy (duplicating) current selection",
      "Move current selection somewhere else",
      "Update current menu's title, password and selection ID type",
      "Display programmable keys",
      "Change setup (Colors, Directories, Screen Save, Main menu name, etc.)",
      "Run any DOS command, program or batch file",
      "Temporarily exit to DOS prompt",
      "Quit Quadrant",
      "Add a selection before or after current selection"};  // Right wraps round
  // Has to stop the test on failure, as the loop below indexes all twelve.
  ASSERT_EQ(descriptions.size(), 12u);
  for (int i = 0; i < 12; ++i)
    EXPECT_NE(descriptions[i].find(expected[i]), std::string::npos) << i << ": " << descriptions[i];
  EXPECT_EQ(afterEsc, before);
}

TEST_F(SystemMenu, TheBarStandsInItsOwnWindowOnTop) {
  // The script ends with the bar still open, so the screen left behind shows it.
  hl::PushKeys("/");
  EXPECT_EQ(RunProgram(), -1);
  EXPECT_NE(Row(2).find(BarRow), std::string::npos) << Row(2);
  // The corner is one character but three bytes in UTF-8.
  EXPECT_EQ(Row(1).substr(0, 3), "\u250C");  // single border
  EXPECT_EQ(Row(4).substr(0, 3), "\u2514");
  int row = 0, col = 0;
  // The search goes from the top row down, so it meets the "Add" of the bar on row 2 before the
  // one in the description on row 3.
  ASSERT_TRUE(harness::Locate("Add", row, col));
  EXPECT_EQ(harness::Attr(row, col + 1), settings::Colours[settings::SystemBar]);
}

TEST_F(SystemMenu, QuitWithItsPasswordEndsWithAnEmptyBatch) {
  ProgramWith([] { settings::QuitPassword = Stored("BYE"); });
  bool asked = false;
  hl::PushKeys("/q");
  hl::PushCall([&] { asked = ScreenHas("Enter password required when quitting Quadrant"); });
  hl::PushKeys("BYE\r");
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_TRUE(asked);
  EXPECT_GE(hl::PlainClears(), 1);
  const auto lines = hl::PrintedLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Type 'menu' when you want to reinvoke Quadrant");
  // Quitting starts no process and leaves neither a batch nor a restart file of the session.
  EXPECT_TRUE(Calls().empty());
  EXPECT_FALSE(install.Exists(harness::SessionFile("rst")));
  EXPECT_FALSE(install.Exists(harness::SessionFile("bat")));
}

TEST_F(SystemMenu, QuitPasswordGivenUpGoesBackToTheBar) {
  ProgramWith([] { settings::QuitPassword = Stored("BYE"); });
  bool bar = false;
  hl::PushKeys("/q");
  hl::PushKey(KeyEsc);
  // Looked at between two Escs: the first gives up the password question, the second closes the
  // bar.
  hl::PushCall([&] { bar = ScreenHas(BarRow) && ScreenHas("Quit Quadrant"); });
  hl::PushKey(KeyEsc);
  EXPECT_EQ(RunProgram(), -1);
  EXPECT_TRUE(bar);
  EXPECT_FALSE(ScreenHas(BarRow));
}

// The shell form quotes each typed word and runs them through eval. The DOS form needs CALL, since
// a batch file started without it would not return to the PAUSE that follows. Both wait for the
// user before the program comes back and draws over the output.
TEST_F(SystemMenu, RunWritesTheTypedCommandInEachDialect) {
  struct Case {
    const char* processor;
    const char* typed;
    std::string lines;
  } cases[] = {
      {"/bin/sh", "ls -l",
       "\neval 'ls' '-l'\nprintf '\\nPress Enter to return to Quadrant... '\nread -r reply\n"},
      {"COMMAND.COM", "DIR /W", "@ECHO OFF\r\nCALL DIR /W\r\nPAUSE\r\n@ECHO OFF\r\n"},
  };
  for (const auto& c : cases) {
    // Set before the reset, so that the next start already finds the new command processor.
    comspec.Set(c.processor);
    harness::ResetProgram();
    platform::HeadlessProcessCalls().clear();
    bool asked = false;
    hl::PushKeys("/r");
    hl::PushCall([&] { asked = ScreenHas("Enter DOS Command, Program or Batch file to run"); });
    hl::PushKeys(c.typed);
    hl::PushKey(KeyEnter);
    EXPECT_EQ(RunProgram(), 0) << c.processor;
    EXPECT_TRUE(asked) << c.processor;
    EXPECT_NE(Batch().find(c.lines), std::string::npos) << c.processor << "\n" << Batch();
    ASSERT_EQ(Calls().size(), 1u) << c.processor;
    // The batch takes the program's place instead of running beneath it, so the restart file
    // checked below is what the next start can resume from.
    EXPECT_TRUE(Calls()[0].replacing);
    EXPECT_TRUE(install.Exists(harness::SessionFile("rst"))) << c.processor;
  }
}

TEST_F(SystemMenu, EscAtTheRunPromptGoesBackToTheBar) {
  bool bar = false;
  hl::PushKeys("/r");
  hl::PushKey(KeyEsc);
  hl::PushCall([&] {
    // The description proves more than the bar alone: Run is still the chosen entry.
    bar = ScreenHas(BarRow) && !ScreenHas("Enter DOS Command") &&
          ScreenHas("Run any DOS command, program or batch file");
  });
  hl::PushKeys("q");  // the bar still answers; no quit password: the program ends
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_TRUE(bar) << hl::ScreenText();
  EXPECT_TRUE(Calls().empty());
}

TEST_F(SystemMenu, ExitStartsAShellThatComesBack) {
  // The DOS batch puts the old prompt back after the shell ends, so its text depends on this
  // variable; a fixed value makes it predictable.
  testsupport::EnvVar prompt("PROMPT", "$p$g");
  struct Case {
    const char* processor;
    std::string lines;
  } cases[] = {
      {"/bin/sh",
       "\necho \"Type 'exit' when you want to return to Quadrant\"\n\"${SHELL:-/bin/sh}\"\n"},
      {"COMMAND.COM",
       "@ECHO OFF\r\nSET PROMPT=[Quadrant]$p$g\r\nECHO Type 'exit' when you want to return to "
       "Quadrant\r\nCOMMAND\r\nSET PROMPT=$p$g\r\n@ECHO OFF\r\n"},
  };
  for (const auto& c : cases) {
    comspec.Set(c.processor);
    harness::ResetProgram();
    platform::HeadlessProcessCalls().clear();
    hl::PushKeys("/e");
    EXPECT_EQ(RunProgram(), 0) << c.processor;
    EXPECT_NE(Batch().find(c.lines), std::string::npos) << c.processor << "\n" << Batch();
    ASSERT_EQ(Calls().size(), 1u) << c.processor;
    EXPECT_TRUE(Calls()[0].replacing);
    EXPECT_TRUE(install.Exists(harness::SessionFile("rst"))) << c.processor;
  }
}

TEST_F(SystemMenu, KeysShowsTheListOnceAndLeavesItAsItIs) {
  bool listed = false;
  hl::PushKeys("/k");
  hl::PushCall([&] {
    // Choosing Keys closes the bar and opens the list on its first row.
    listed = ScreenHas(" Programmable Keys ") && menus::Path.KeysShown() &&
             menus::Path.KeysSelection() == 1 && !ScreenHas(BarRow);
  });
  hl::PushKey(KeyDown);
  hl::PushKey(KeyDown);
  // Asked for again while it is open, the list must neither open twice nor go back to its first
  // row.
  hl::PushKeys("/k");
  EXPECT_EQ(RunProgram(), -1);
  EXPECT_TRUE(listed);
  EXPECT_TRUE(menus::Path.KeysShown());
  // Row 1 plus two Downs. The list goes on past the single key that the file defines.
  EXPECT_EQ(menus::Path.KeysSelection(), 3);
  EXPECT_TRUE(ScreenHas(" Programmable Keys "));
  EXPECT_FALSE(ScreenHas(BarRow));
}

// Through the setup editor's own keys: what it changed decides what the system menu
// reads and draws again.
using SetupFromTheSystemMenu = SystemMenu;

TEST_F(SetupFromTheSystemMenu, NewMenuDirectoriesReadTheMenuAndTheKeysAgain) {
  std::filesystem::create_directory(install.HostPath("other"));
  install.WriteMenu("other/MAIN.MNU", "type: alpha\ntitle: Other Main\nselection: Elsewhere\n"
                                      "command: true\n");
  std::string keys, error;
  // Converted by hand because WriteMenu recognises a keys file by its bare name, and this one has
  // a directory in front.
  ASSERT_TRUE(menus::TextToMenuFile("key: Alt-C Other cal\nmode: shell\ncommand: cal\n", true,
                                    keys, error));
  install.WriteFile("other/QUADRANT.KYS", keys);
  bool reopened = false;
  // Directories, User menus and keys: the new list; out of the list and the bar; saved.
  hl::PushKeys("/sduC:\\OTHER\\\r");
  hl::PushKey(KeyEsc);
  hl::PushKey(KeyEsc);
  hl::PushKeys("y");
  hl::PushCall([&] {
    // The old keys are dropped but the new ones not yet read; the "k" below is what loads them,
    // from the new directory.
    reopened = menus::Path.Current().title == "Other Main" && ScreenHas("A Elsewhere") &&
               ScreenHas(BarRow) && !menus::KeysLoaded;
  });
  hl::PushKeys("k");
  EXPECT_EQ(RunProgram(), -1);
  EXPECT_TRUE(reopened) << hl::ScreenText();
  EXPECT_TRUE(ScreenHas("Alt-C Other cal")) << hl::ScreenText();
}

TEST_F(SetupFromTheSystemMenu, ANewMainMenuIsShownFromTheOldOne) {
  install.WriteMenu("TOOLS.MNU", "type: alpha\ntitle: Tools\nselection: Hammer\ncommand: true\n");
  bool shown = false;
  // Types the new main menu's name in the setup editor; the Esc and "y" that follow leave it and
  // save.
  hl::PushKeys("/smTOOLS\r");
  hl::PushKey(KeyEsc);
  hl::PushKeys("y");
  hl::PushCall([&] { shown = ScreenHas("A Hammer") && ScreenHas(BarRow); });
  hl::PushKey(KeyEsc);
  EXPECT_EQ(RunProgram(), -1);
  EXPECT_TRUE(shown) << hl::ScreenText();
  // The first level of the path must be the new menu, not the old one with the new menu opened
  // beneath it.
  EXPECT_EQ(menus::Path.Name(1), "TOOLS");
}

TEST_F(SetupFromTheSystemMenu, ARebuiltScreenShowsTheMenuAndTheBarAgain) {
  struct Case {
    // The second case has the keys list open beneath the bar, so the rebuild has to bring back the
    // list and not just the menu.
    const char* keys;
    const char* shown;
  } cases[] = {{"/s", "A First"}, {"/k/s", "Alt-C Calendar"}};
  for (const auto& c : cases) {
    harness::ResetProgram();
    bool rebuilt = false;
    // A colour of the menus tried out, then not kept: the screen is built again.
    hl::PushKeys(c.keys);
    hl::PushKeys("cuw30\r");
    // The three Escs climb out of the nested setup lists, and the "n" refuses to save.
    for (int i = 0; i < 3; ++i) hl::PushKey(KeyEsc);
    hl::PushKeys("n");
    hl::PushCall([&] { rebuilt = ScreenHas(c.shown) && ScreenHas(BarRow); });
    hl::PushKey(KeyEsc);
    EXPECT_EQ(RunProgram(), -1) << c.keys;
    EXPECT_TRUE(rebuilt) << c.keys << "\n" << hl::ScreenText();
    EXPECT_FALSE(ScreenHas(BarRow)) << c.keys;
    EXPECT_TRUE(ScreenHas(c.shown)) << c.keys;
    // The cell must have the colour that the settings hold after the refusal, so neither the
    // setting nor the drawn screen may keep the one tried out.
    EXPECT_EQ(harness::Attr(12, 1), settings::Colours[settings::UserWindow]) << c.keys;
  }
}

}  // namespace
