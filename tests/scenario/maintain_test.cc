// Selection maintenance through the system menu: deleting, copying, transferring,
// the room checks and the sub-menu question, with the menu files read back.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/keycodes.h"
#include "dialogs/state.h"
#include "maint/maintain.h"
#include "menus/menutext.h"
#include "menus/state.h"
#include "platform/headless.h"
#include "screen/windows.h"
#include "settings/setup.h"
#include "support/envvar.h"
#include "support/harness.h"
#include "support/state.h"

namespace {

using namespace common;
using harness::Installation;
using harness::RunProgram;
using harness::ScreenHas;
namespace hl = platform::headless;

const char* const FiveMenu = R"(type: alpha
title: Five
selection: One
command: true
selection: Two
command: true
selection: Three
command: true
selection: Four
command: true
selection: Five
command: true
)";

int AltKey(char letter) { return 255 + LetterScanCodes[letter - 'A']; }

class Maintain : public ::testing::Test {
 protected:
  void SetUp() override {
    install.WriteMenu("MAIN.MNU", FiveMenu);
    install.WriteFile("QUADRANT.KYS", "");
  }
  // The bytes of a keys file from its text form.
  static std::string KeysBytes(const std::string& text) {
    std::string bytes, error;
    EXPECT_TRUE(menus::TextToMenuFile(text, true, bytes, error)) << error;
    return bytes;
  }

  std::string Text(const std::string& file) {
    std::string text;
    menus::MenuFileToText(install.ReadFile(file), file == "QUADRANT.KYS", text);
    return text;
  }
  // The descriptions of a menu file, in order.
  std::string Order(const std::string& file) {
    std::string order, text = Text(file);
    size_t at = 0;
    while ((at = text.find("selection: ", at)) != std::string::npos) {
      at += 11;
      if (!order.empty()) order += ",";
      order += text.substr(at, text.find('\n', at) - at);
    }
    return order;
  }
  // The message the program shows next is this one; a key dismisses it.
  void ExpectMessage(int number, const std::string& text) {
    hl::PushCall([number, text] {
      EXPECT_TRUE(ScreenHas("Message number " + std::to_string(number) + " ") && ScreenHas(text))
          << "message " << number << "\n"
          << hl::ScreenText();
    });
    hl::PushKeys(" ");
  }
  // From this point of the script the file cannot be saved: a directory stands in
  // its place, the file itself kept aside as "kept".
  void RefuseSaving(const std::string& file) {
    hl::PushCall([this, file] {
      std::filesystem::rename(install.HostPath(file), install.HostPath("kept"));
      std::filesystem::create_directory(install.HostPath(file));
    });
  }
  // A numeric menu of the items from..to, each with its own command.
  static std::string Numbered(int from, int to, const std::string& tail = "") {
    std::string text = "type: numeric\ntitle: Full\n";
    for (int i = from; i <= to; ++i)
      text += "selection: Item " + std::to_string(i) + "\ncommand: echo " + std::to_string(i) + "\n";
    return text + tail;
  }
  void Down(int times) {
    for (int i = 0; i < times; ++i) hl::PushKey(KeyDown);
  }

  Installation install;
};

TEST_F(Maintain, TransferWithinAMenu) {
  struct Case {
    int from, to;
    const char* placement;
    std::string order;
    const char* bar;
  } cases[] = {
      {2, 4, "a", "One,Three,Four,Two,Five", "D Two"},
      {2, 4, "b", "One,Three,Two,Four,Five", "C Two"},
      {4, 2, "a", "One,Two,Four,Three,Five", "C Four"},
      {1, 1, "a", "One,Two,Three,Four,Five", "A One"},  // onto itself: unchanged
      {1, 1, "b", "One,Two,Three,Four,Five", "A One"},
      {5, 5, "a", "One,Two,Three,Four,Five", "E Five"},
      {3, 3, "r", "One,Two,Three,Four,Five", "C Three"},  // Replace of itself: unchanged
      {2, 4, "r", "One,Three,Two,Five", "C Two"},  // Replace takes Four's place
  };
  for (const auto& c : cases) {
    install.WriteMenu("MAIN.MNU", FiveMenu);
    harness::ResetProgram();
    Down(c.from - 1);
    hl::PushKeys("/t");
    Down(c.to - c.from > 0 ? c.to - c.from : 0);
    for (int i = c.to; i < c.from; ++i) hl::PushKey(KeyUp);
    hl::PushKeys("/");
    hl::PushKeys(c.placement);
    EXPECT_EQ(RunProgram(), -1);
    const std::string what = std::to_string(c.from) + c.placement + std::to_string(c.to);
    EXPECT_EQ(Order("MAIN.MNU"), c.order) << what;
    EXPECT_TRUE(harness::BarOn(c.bar)) << what << "\n" << hl::ScreenText();
    EXPECT_FALSE(ScreenHas("Locate where")) << what;
  }
}

TEST_F(Maintain, CopyOntoItsOwnPosition) {
  struct Case {
    const char* placement;
    std::string order;
  } cases[] = {
      {"a", "One,Two,Two,Three,Four,Five"},
      {"b", "One,Two,Two,Three,Four,Five"},
      {"r", "One,Two,Three,Four,Five"},
  };
  for (const auto& c : cases) {
    install.WriteMenu("MAIN.MNU", FiveMenu);
    const std::string before = install.ReadFile("MAIN.MNU");
    harness::ResetProgram();
    Down(1);
    hl::PushKeys("/c/");
    hl::PushKeys(c.placement);
    EXPECT_EQ(RunProgram(), -1);
    EXPECT_EQ(Order("MAIN.MNU"), c.order) << c.placement;
    // The system menu is left either way.
    EXPECT_FALSE(ScreenHas("Add  Update")) << c.placement;
    if (std::string(c.placement) == "r") {
      EXPECT_EQ(install.ReadFile("MAIN.MNU"), before);
    }
  }
}

TEST_F(Maintain, DeleteMovesTheHighlight) {
  // The last of five: the highlight goes to the new last.
  Down(4);
  hl::PushKeys("/dd");
  EXPECT_EQ(RunProgram(), -1);
  EXPECT_EQ(Order("MAIN.MNU"), "One,Two,Three,Four");
  EXPECT_TRUE(harness::BarOn("D Four"));

  // The only one: an empty menu with highlight 0, its header kept.
  install.WriteMenu("MAIN.MNU", "type: numeric\ntitle: Lone\nselection: Only\ncommand: true\n");
  harness::ResetProgram();
  hl::PushKeys("/dd");
  EXPECT_EQ(RunProgram(), -1);
  EXPECT_EQ(Order("MAIN.MNU"), "");
  EXPECT_EQ(Text("MAIN.MNU"), "type: numeric\ntitle: Lone\n");
  EXPECT_EQ(menus::Path.Current().count, 0);
  EXPECT_EQ(menus::Path.Selection(1), 0);
  EXPECT_TRUE(ScreenHas(" Lone "));
}

TEST_F(Maintain, DeleteAsksAboutTheSubMenuOnlyWhenItExists) {
  install.WriteMenu("MAIN.MNU", R"(type: alpha
title: Main
selection: Gone away
submenu: GONE
selection: Has one
submenu: SUB
selection: Third
command: true
)");
  install.WriteMenu("SUB.MNU", "type: alpha\ntitle: Sub\n");
  std::string missingBar, existingBar;
  hl::PushKeys("/d");
  hl::PushCall([&] { missingBar = harness::Row(2); });
  hl::PushKeys("a");  // Abort
  hl::PushKey(KeyEsc);  // the system menu stays after an abort
  hl::PushKey(KeyDown);
  hl::PushKeys("/d");
  hl::PushCall([&] { existingBar = harness::Row(2) + harness::Row(3); });
  hl::PushKeys("s");  // the selection and its sub-menu
  EXPECT_EQ(RunProgram(), -1);
  EXPECT_NE(missingBar.find("Delete     Abort"), std::string::npos) << missingBar;
  EXPECT_EQ(missingBar.find("Sub-Menu"), std::string::npos) << missingBar;
  EXPECT_NE(existingBar.find("Sub-Menu     Delete     Abort"), std::string::npos) << existingBar;
  EXPECT_NE(existingBar.find("Delete current selection and its Sub-Menu SUB"), std::string::npos)
      << existingBar;
  EXPECT_EQ(Order("MAIN.MNU"), "Gone away,Third");
  EXPECT_FALSE(install.Exists("SUB.MNU"));
}

// A selection that leads back to its own menu: deleting it with "its sub-menu"
// deletes the file the menu came from, and the save writes the menu anew (as DOS
// writes it again after the delete); it is not taken for another session's change.
TEST_F(Maintain, DeletingTheMenuShownAsItsOwnSubMenuKeepsTheMenu) {
  install.WriteMenu("MAIN.MNU", R"(type: alpha
title: Main
selection: Alpha
command: true
selection: Again
submenu: MAIN
selection: Charlie
command: true
)");
  hl::PushKey(KeyDown);
  hl::PushKeys("/ds");
  hl::PushCall([] {
    EXPECT_FALSE(ScreenHas("Changed on disk")) << hl::ScreenText();
  });
  EXPECT_EQ(RunProgram(), -1);
  // Made anew, the file has the lower-case host name of a new file.
  EXPECT_TRUE(install.Exists("main.mnu"));
  EXPECT_EQ(Order("main.mnu"), "Alpha,Charlie");
  EXPECT_TRUE(ScreenHas("B Charlie"));
}

TEST_F(Maintain, ProtectedSubMenuIsDeletedOnlyWithItsPassword) {
  install.WriteMenu("MAIN.MNU", "type: alpha\ntitle: Main\nselection: Locked\nsubmenu: SAFE\n");
  install.WriteMenu("SAFE.MNU", "type: alpha\ntitle: Safe\npassword: KEY\n");
  bool asked = false;
  hl::PushKeys("/ds");
  hl::PushCall([&] { asked = ScreenHas("Enter password for Sub-Menu SAFE"); });
  hl::PushKey(KeyEsc);  // given up: nothing is deleted
  hl::PushKey(KeyEsc);  // the bar
  hl::PushKeys("/ds");
  hl::PushKeys("KEY\r");
  EXPECT_EQ(RunProgram(), -1);
  EXPECT_TRUE(asked);
  EXPECT_FALSE(install.Exists("SAFE.MNU"));
  EXPECT_EQ(Order("MAIN.MNU"), "");
}

TEST_F(Maintain, ReplacedSubMenuMayBeDeleted) {
  const char* const menu = R"(type: alpha
title: Main
selection: Plain
command: true
selection: Old one
submenu: OLD
)";
  struct Case {
    const char* answer;
    bool oldKept;
  } cases[] = {{"d", false}, {"l", true}};
  for (const auto& c : cases) {
    install.WriteMenu("MAIN.MNU", menu);
    install.WriteMenu("OLD.MNU", "type: alpha\ntitle: Old\n");
    harness::ResetProgram();
    std::string question;
    hl::PushKeys("/c");
    hl::PushKey(KeyDown);
    hl::PushKeys("/r");
    hl::PushCall([&] { question = harness::Row(2) + harness::Row(3); });
    hl::PushKeys(c.answer);
    EXPECT_EQ(RunProgram(), -1);
    EXPECT_NE(question.find("Delete     Leave"), std::string::npos) << question;
    EXPECT_NE(question.find("Delete old Sub-Menu OLD"), std::string::npos) << question;
    EXPECT_EQ(Order("MAIN.MNU"), "Plain,Plain") << c.answer;
    EXPECT_EQ(install.Exists("OLD.MNU"), c.oldKept) << c.answer;
  }
}

TEST_F(Maintain, TransferToAnotherMenuRewritesBoth) {
  install.WriteMenu("MAIN.MNU", R"(type: first
title: Menu A
password: PW
selection: Move me
command: echo moved
selection: Open B
submenu: B
)");
  install.WriteMenu("B.MNU", "type: numeric\ntitle: Menu B\nselection: Bee\ncommand: true\n");
  hl::PushKeys("PW\r");  // the main menu's password
  hl::PushKeys("/t");
  hl::PushKey(KeyDown);
  hl::PushKey(KeyEnter);  // into B
  hl::PushKeys("/a");
  EXPECT_EQ(RunProgram(), -1);
  EXPECT_EQ(Text("MAIN.MNU"),
            "type: first\ntitle: Menu A\npassword: PW\n\nselection: Open B\nsubmenu: B\n");
  EXPECT_EQ(Order("B.MNU"), "Bee,Move me");
  EXPECT_NE(Text("B.MNU").find("command: echo moved\n"), std::string::npos);
  EXPECT_TRUE(ScreenHas(" Menu B "));
  // Back in A, the highlight stands on what is now the first selection.
  EXPECT_EQ(menus::Path.Selection(1), 1);
}

TEST_F(Maintain, CopyIntoTheKeysNeedsReplace) {
  install.WriteMenu("QUADRANT.KYS", "key: Alt-A Apple\nmode: shell\ncommand: apple\n");
  hl::PushKeys("/c");
  hl::PushKey(AltKey('B'));  // the keys list, on Alt-B
  hl::PushKeys("/a");
  ExpectMessage(452, "Cannot insert into programmable keys - copy aborted.");
  hl::PushKeys("/r");
  EXPECT_EQ(RunProgram(), -1);
  EXPECT_EQ(install.ReadFile("QUADRANT.KYS"),
            KeysBytes("key: Alt-A Apple\nmode: shell\ncommand: apple\n"
                      "key: Alt-B One\ncommand: true\n"));
  EXPECT_EQ(Order("MAIN.MNU"), "One,Two,Three,Four,Five");
  EXPECT_TRUE(menus::Path.KeysShown());
  EXPECT_TRUE(ScreenHas("Alt-B One"));
}

// A protected key is only ever replaced after its password was given.
TEST_F(Maintain, TransferOntoAKeyNeedsReplaceAndItsPassword) {
  install.WriteMenu("QUADRANT.KYS", "key: Alt-A Guarded\npassword: KP\nmode: shell\n"
                                    "command: guarded\n");
  const std::string keysBefore = install.ReadFile("QUADRANT.KYS");
  bool asked = false;
  hl::PushKeys("/t");
  hl::PushKey(AltKey('A'));
  hl::PushKeys("/a");
  ExpectMessage(452, "Cannot insert into programmable keys - transfer aborted.");
  hl::PushKeys("/r");
  hl::PushCall([&] { asked = ScreenHas("Enter password for selection"); });
  hl::PushKey(KeyEsc);  // back to locating
  hl::PushKey(KeyF10);
  hl::PushKey(KeyEsc);
  EXPECT_EQ(RunProgram(), -1);
  EXPECT_TRUE(asked);
  EXPECT_EQ(install.ReadFile("QUADRANT.KYS"), keysBefore);
  EXPECT_EQ(Order("MAIN.MNU"), "One,Two,Three,Four,Five");
}

TEST_F(Maintain, TransferAKeyIntoAMenuAndBack) {
  install.WriteMenu("QUADRANT.KYS", "key: Alt-C Calendar\nmode: shell\ncommand: cal\n");
  // Alt-C to the menu, after One.
  hl::PushKeys("/k");
  hl::PushKey(KeyDown);
  hl::PushKey(KeyDown);
  hl::PushKeys("/t");
  hl::PushKey(KeyEsc);  // the keys list is left for the menu
  hl::PushKeys("/a");
  EXPECT_EQ(RunProgram(), -1);
  EXPECT_EQ(Order("MAIN.MNU"), "One,Calendar,Two,Three,Four,Five");
  EXPECT_EQ(install.ReadFile("QUADRANT.KYS"), "");

  // And back onto Alt-D.
  harness::ResetProgram();
  hl::PushKey(KeyDown);
  hl::PushKeys("/t");
  hl::PushKey(AltKey('D'));
  hl::PushKeys("/r");
  EXPECT_EQ(RunProgram(), -1);
  EXPECT_EQ(install.ReadFile("QUADRANT.KYS"),
            KeysBytes("key: Alt-D Calendar\nmode: shell\ncommand: cal\n"));
  EXPECT_EQ(Order("MAIN.MNU"), "One,Two,Three,Four,Five");
}

TEST_F(Maintain, RefusalsOfTheKeysListAndOfAnEmptyMenu) {
  // Add and Menu do not apply to the keys list.
  hl::PushKeys("/k/a");
  ExpectMessage(452, "Cannot insert into programmable keys - add aborted.");
  hl::PushKeys("m");
  ExpectMessage(451, "Can not update programmable keys menu.");
  hl::PushKey(KeyEsc);
  EXPECT_EQ(RunProgram(), -1);
  EXPECT_TRUE(hl::ScriptDone());

  // Update, Delete, Copy and Transfer need a selection.
  install.WriteMenu("MAIN.MNU", "type: alpha\ntitle: Nothing\n");
  const std::string before = install.ReadFile("MAIN.MNU");
  harness::ResetProgram();
  hl::PushKeys("/");
  for (const char* command : {"u", "d", "c", "t"}) {
    hl::PushKeys(command);
    ExpectMessage(400, "Menu has no selections - must choose a selection.");
  }
  bool barStays = false;
  hl::PushCall([&] { barStays = ScreenHas("Add  Update"); });
  hl::PushKey(KeyEsc);
  EXPECT_EQ(RunProgram(), -1);
  EXPECT_TRUE(hl::ScriptDone());
  EXPECT_TRUE(barStays);
  EXPECT_EQ(install.ReadFile("MAIN.MNU"), before);
}

TEST_F(Maintain, LocatingIsAbandonedWithF10) {
  install.WriteMenu("SUB.MNU", "type: alpha\ntitle: Sub\nselection: S1\ncommand: true\n");
  install.WriteMenu("MAIN.MNU", FiveMenu + std::string("selection: Sub\nsubmenu: SUB\n"));
  const std::string before = install.ReadFile("MAIN.MNU");
  std::string title;
  hl::PushKeys("/t");
  hl::PushCall([&] { title = harness::Row(24); });
  hl::PushKeys("f");  // into the sub-menu while locating
  hl::PushKey(KeyF10);
  bool bar = false;
  hl::PushCall([&] { bar = ScreenHas("Add  Update") && !ScreenHas("Locate where"); });
  hl::PushKey(KeyEsc);
  EXPECT_EQ(RunProgram(), -1);
  EXPECT_NE(title.find("Locate where to transfer selection, then type a /  (F10=Abort,Alt-A=PgmKeys)"),
            std::string::npos)
      << title;
  EXPECT_TRUE(bar);
  EXPECT_EQ(install.ReadFile("MAIN.MNU"), before);
  EXPECT_TRUE(ScreenHas(" Sub "));  // the user stays where the walk led
}

// A password given up on the way abandons the walk, even when "/" follows.
TEST_F(Maintain, PasswordGivenUpWhileLocatingAbandons) {
  install.WriteMenu("MAIN.MNU", FiveMenu + std::string("selection: Locked\npassword: PW\n"
                                                       "submenu: SUB\n"));
  install.WriteMenu("SUB.MNU", "type: alpha\ntitle: Sub\nselection: S1\ncommand: true\n");
  const std::string before = install.ReadFile("MAIN.MNU");
  bool asked = false, bar = false;
  hl::PushKeys("/cf");
  hl::PushCall([&] { asked = ScreenHas("Enter password for selection"); });
  hl::PushKey(KeyEsc);
  hl::PushKeys("/");
  hl::PushCall([&] { bar = ScreenHas("Add  Update") && !ScreenHas("After     Before"); });
  hl::PushKey(KeyEsc);
  EXPECT_EQ(RunProgram(), -1);
  EXPECT_TRUE(asked);
  EXPECT_TRUE(bar) << hl::ScreenText();
  EXPECT_EQ(install.ReadFile("MAIN.MNU"), before);
}

// A save that fails leaves the menu on the screen as its file has it.
TEST_F(Maintain, FailedSaveChangesNothingShown) {
  hl::PushKeys("/d");
  RefuseSaving("MAIN.MNU");
  hl::PushKeys("d");
  hl::PushKeys("   ");  // whatever message the failure shows
  EXPECT_EQ(RunProgram(), -1);
  EXPECT_EQ(menus::Path.Current().count, 5);
  EXPECT_TRUE(ScreenHas("A One"));
  EXPECT_TRUE(harness::BarOn("A One"));
}

// Another administrator changed the menu meanwhile: nothing of theirs is lost, the
// menu is read again, and the edit can be made again on what is there now.
TEST_F(Maintain, AMenuChangedOnDiskIsReadAgainNotOverwritten) {
  const std::string theirs = FiveMenu + std::string("selection: Six\ncommand: true\n");
  hl::PushKeys("/d");
  hl::PushCall([&] { install.WriteMenu("MAIN.MNU", theirs); });
  hl::PushKeys("d");
  ExpectMessage(421, "Changed on disk, reading it again: C:\\MAIN.MNU");
  bool reread = false;
  hl::PushCall([&] { reread = ScreenHas("F Six") && ScreenHas("A One"); });
  hl::PushKeys("/dd");  // the edit made again
  EXPECT_EQ(RunProgram(), -1);
  EXPECT_TRUE(reread) << hl::ScreenText();
  EXPECT_EQ(Order("MAIN.MNU"), "Two,Three,Four,Five,Six");
}

TEST_F(Maintain, ATransferKeepsTheSourceWhenItsMenuChangedMeanwhile) {
  install.WriteMenu("MAIN.MNU", "type: alpha\ntitle: A\nselection: Move me\ncommand: true\n"
                                "selection: Open B\nsubmenu: B\n");
  install.WriteMenu("B.MNU", "type: numeric\ntitle: Menu B\nselection: Bee\ncommand: true\n");
  const std::string theirs = "type: alpha\ntitle: A\nselection: Move me\ncommand: true\n"
                             "selection: Open B\nsubmenu: B\nselection: Theirs\ncommand: true\n";
  hl::PushKeys("/t");
  hl::PushKey(KeyDown);
  hl::PushKey(KeyEnter);  // into B
  hl::PushCall([&] { install.WriteMenu("MAIN.MNU", theirs); });
  hl::PushKeys("/a");
  ExpectMessage(421, "Changed on disk, reading it again: C:\\MAIN.MNU");
  EXPECT_EQ(RunProgram(), -1);
  EXPECT_EQ(Order("B.MNU"), "Bee,Move me");
  // Copied rather than moved: the other change stays and nothing is lost.
  EXPECT_EQ(Order("MAIN.MNU"), "Move me,Open B,Theirs");
}

TEST_F(Maintain, KeysChangedOnDiskAreReadAgain) {
  const std::string theirs = KeysBytes("key: Alt-Z Zebra\nmode: shell\ncommand: zebra\n");
  hl::PushKeys("/c");
  hl::PushKey(AltKey('B'));
  hl::PushCall([&] { install.WriteFile("QUADRANT.KYS", theirs); });
  hl::PushKeys("/r");
  ExpectMessage(421, "Changed on disk, reading it again: C:\\QUADRANT.KYS");
  EXPECT_EQ(RunProgram(), -1);
  EXPECT_EQ(install.ReadFile("QUADRANT.KYS"), theirs);
  EXPECT_TRUE(ScreenHas("Alt-Z Zebra")) << hl::ScreenText();
  EXPECT_FALSE(ScreenHas("Alt-B One"));
}

// The keys list is as wide as its longest label, Alt-Z's included, after a change.
TEST_F(Maintain, TheKeysListFitsAltZsLabelAfterAChange) {
  const std::string zLabel = "Zebra crossing guide";
  install.WriteMenu("QUADRANT.KYS", "key: Alt-A Apple\nmode: shell\ncommand: apple\n"
                                    "key: Alt-Z " + zLabel + "\nmode: shell\ncommand: zebra\n");
  hl::PushKeys("/c");
  hl::PushKey(AltKey('B'));
  hl::PushKeys("/r");
  EXPECT_EQ(RunProgram(), -1);
  EXPECT_TRUE(ScreenHas("Alt-B One"));
  EXPECT_TRUE(ScreenHas("Alt-Z " + zLabel)) << hl::ScreenText();
}

// A refused save puts back the whole table, down to its last entries: the last two
// selections of a full menu, and Alt-Y and Alt-Z of the keys.
TEST_F(Maintain, ARefusedSaveRestoresTheLastEntriesOfAFullTable) {
  install.WriteMenu("MAIN.MNU", Numbered(1, 99));
  hl::PushKeys("/d");
  RefuseSaving("MAIN.MNU");
  hl::PushKeys("d");
  hl::PushKeys("   ");  // whatever message the failure shows
  // The file back in place: the next save writes the menu as it was, less Item 1.
  hl::PushCall([this] {
    std::filesystem::remove(install.HostPath("MAIN.MNU"));
    std::filesystem::rename(install.HostPath("kept"), install.HostPath("MAIN.MNU"));
  });
  hl::PushKeys("/dd");
  hl::PushKey(KeyEnd);
  EXPECT_EQ(RunProgram(), -1);
  install.WriteMenu("EXPECTED.MNU", Numbered(2, 99));
  EXPECT_EQ(install.ReadFile("MAIN.MNU"), install.ReadFile("EXPECTED.MNU"));
  EXPECT_TRUE(ScreenHas("Item 98") && ScreenHas("Item 99")) << hl::ScreenText();
  EXPECT_TRUE(harness::BarOn("Item 99"));

  for (char letter : {'Y', 'Z'}) {
    for (const char* file : {"MAIN.MNU", "QUADRANT.KYS", "kept"})
      std::filesystem::remove_all(install.HostPath(file));
    install.WriteMenu("MAIN.MNU", FiveMenu);
    install.WriteMenu("QUADRANT.KYS", "key: Alt-Y Yak\nmode: shell\ncommand: yak\n"
                                      "key: Alt-Z Zebra\nmode: shell\ncommand: zebra\n");
    harness::ResetProgram();
    hl::PushKeys("/c");
    hl::PushKey(AltKey(letter));
    RefuseSaving("QUADRANT.KYS");
    hl::PushKeys("/r");
    hl::PushKeys("   ");
    EXPECT_EQ(RunProgram(), -1);
    EXPECT_TRUE(ScreenHas("Alt-Y Yak") && ScreenHas("Alt-Z Zebra")) << letter << "\n"
                                                                     << hl::ScreenText();
    EXPECT_FALSE(ScreenHas("Alt-" + std::string(1, letter) + " One")) << letter;
  }
}

// At the deepest level a refused save puts that level's bar back too.
TEST_F(Maintain, ARefusedSaveAtTheDeepestLevelKeepsItsBar) {
  for (int level = 1; level < 10; ++level) {
    const std::string name = level == 1 ? "MAIN" : "M" + std::to_string(level);
    install.WriteMenu(name + ".MNU", "type: alpha\ntitle: Level " + std::to_string(level) +
                                         "\nselection: Deeper\nsubmenu: M" +
                                         std::to_string(level + 1) + "\n");
  }
  install.WriteMenu("M10.MNU", FiveMenu);
  hl::PushKeys("aaaaaaaaa");  // down to the tenth level
  hl::PushKey(KeyEnd);
  hl::PushKeys("/d");
  RefuseSaving("M10.MNU");
  hl::PushKeys("d");
  hl::PushKeys("   ");  // whatever message the failure shows
  EXPECT_EQ(RunProgram(), -1);
  EXPECT_TRUE(ScreenHas("A One") && ScreenHas("E Five")) << hl::ScreenText();
  EXPECT_TRUE(harness::BarOn("E Five")) << hl::ScreenText();
}

// A transfer out of a full menu rewrites it whole, its last entries included.
TEST_F(Maintain, ATransferOutOfAFullMenuKeepsItsLastEntries) {
  const std::string openB = "selection: Open B\nsubmenu: B\n";
  install.WriteMenu("MAIN.MNU", Numbered(1, 98, openB));
  install.WriteMenu("B.MNU", "type: numeric\ntitle: Menu B\nselection: Bee\ncommand: true\n");
  hl::PushKeys("/t");
  hl::PushKey(KeyEnd);
  hl::PushKey(KeyEnter);  // into B
  hl::PushKeys("/a");
  EXPECT_EQ(RunProgram(), -1);
  EXPECT_EQ(Order("B.MNU"), "Bee,Item 1");
  install.WriteMenu("EXPECTED.MNU", Numbered(2, 98, openB));
  EXPECT_EQ(install.ReadFile("MAIN.MNU"), install.ReadFile("EXPECTED.MNU"));
}

// While locating, a sub-menu named by an environment variable opens the menu the
// variable names, as it does from the menus.
TEST_F(Maintain, LocatingOpensASubMenuNamedByTheEnvironment) {
  testsupport::EnvVar sub{"QUADRANT_TEST_SUB", "SUB"};
  install.WriteMenu("SUB.MNU", "type: alpha\ntitle: Sub\nselection: S1\ncommand: true\n");
  install.WriteMenu("MAIN.MNU", FiveMenu + std::string("selection: Sub\nsubmenu: %QUADRANT_TEST_SUB%\n"));
  hl::PushKeys("/t");
  hl::PushKeys("f");
  bool opened = false;
  hl::PushCall([&] { opened = ScreenHas(" Sub ") && ScreenHas("S1"); });
  hl::PushKey(KeyF10);
  EXPECT_EQ(RunProgram(), -1);
  EXPECT_TRUE(opened) << hl::ScreenText();
}

// A transfer from the menu behind the keys list onto a key: the menu's bar steps
// back over the place the selection left.
TEST_F(Maintain, TransferOntoAKeyMovesTheMenusBarBack) {
  hl::PushKey(KeyDown);  // Two
  hl::PushKeys("/t");
  hl::PushKey(AltKey('B'));
  hl::PushKeys("/r");
  hl::PushKey(KeyEsc);  // from the keys list back to the menu
  EXPECT_EQ(RunProgram(), -1);
  EXPECT_EQ(Order("MAIN.MNU"), "One,Three,Four,Five");
  EXPECT_EQ(install.ReadFile("QUADRANT.KYS"), KeysBytes("key: Alt-B Two\ncommand: true\n"));
  EXPECT_TRUE(harness::BarOn("A One")) << hl::ScreenText();
}

class Pieces : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetScreen();
    testsupport::FreshSetup();
  }
};

TEST_F(Pieces, CheckRoomRefusesWithItsMessage) {
  struct Case {
    int placement, idType, count;
    bool keys;
    bool room;
    int message;
  } cases[] = {
      {maint::PlaceReplace, 0, 99, true, true, 0},
      {maint::PlaceAfter, 1, 0, true, false, 452},
      {maint::PlaceBefore, 0, 35, false, true, 0},
      {maint::PlaceAfter, 0, 36, false, false, 401},
      {maint::PlaceAfter, 0, 98, false, false, 401},
      {maint::PlaceAfter, 0, 99, false, false, 402},
      {maint::PlaceAfter, 1, 98, false, true, 0},
      {maint::PlaceBefore, 2, 99, false, false, 402},
  };
  for (const auto& c : cases) {
    testsupport::ResetScreen();
    menus::Path.SetKeysShown(c.keys);
    int shown = 0;
    std::string text;
    hl::PushCall([&] {
      for (int n : {401, 402, 452})
        if (ScreenHas("Message number " + std::to_string(n) + " ")) shown = n;
      text = harness::Row(23);
    });
    hl::PushKeys(" ");
    const std::string what = std::to_string(c.placement) + "/" + std::to_string(c.idType) + "/" +
                             std::to_string(c.count);
    EXPECT_EQ(maint::CheckRoom(c.placement, c.idType, c.count, "add"), c.room) << what;
    EXPECT_EQ(shown, c.message) << what;
    if (c.message == 401) {
      EXPECT_NE(text.find("No room in menu to insert selection. Change menu option type to allow more."),
                std::string::npos);
    }
    if (c.message == 402) {
      EXPECT_NE(text.find("No room in menu to insert a selection - add aborted."), std::string::npos);
    }
  }
}

TEST_F(Pieces, AnEmptyMenuTakesAfterWithoutAQuestion) {
  testsupport::EditMenu([](menus::Menu& menu) { menu.count = 0; });
  menus::Path.SetKeysShown(false);
  int placement = -1;
  maint::ChoosePlacement("Add", placement, 2);
  EXPECT_EQ(placement, maint::PlaceAfter);
  EXPECT_TRUE(hl::ScriptDone());
  EXPECT_FALSE(ScreenHas("After"));

  // The keys list is never empty: it asks.
  testsupport::ResetScreen();
  screen::OpenWindow(screen::SystemBarWindow, 7);
  menus::Path.SetKeysShown(true);
  std::string row;
  hl::PushCall([&] { row = harness::Row(2) + harness::Row(3); });
  hl::PushKeys("b");
  maint::ChoosePlacement("Copy", placement, 3);
  EXPECT_EQ(placement, maint::PlaceBefore);
  EXPECT_NE(row.find("After     Before     Replace"), std::string::npos) << row;
  EXPECT_NE(row.find("Copy after current selection"), std::string::npos) << row;
}

}  // namespace
