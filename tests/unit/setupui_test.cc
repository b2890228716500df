// The setup editor's parts on their own: the setup bar's entries, the pop-up list's
// window, the directory values and their checks, and changing a setup password.
#include "setupui/colors.h"
#include "setupui/passwords.h"
#include "setupui/setupmenu.h"

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "common/hooks.h"
#include "common/keycodes.h"
#include "common/markers.h"
#include "common/text.h"
#include "dialogs/password.h"
#include "dialogs/state.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "screen/state.h"
#include "screen/windows.h"
#include "settings/setup.h"
#include "support/state.h"
#include "support/tempdrive.h"

namespace {

namespace fs = std::filesystem;
namespace hl = platform::headless;
using common::KeyEnter;
using common::KeyEsc;

// Builds the form in which a setup keeps a password: the mark, then the scrambled text with its
// end sign. Tests compare with this whole string, so the plain password must be given as the
// editor keeps it, in capitals and at most eight characters long.
std::string Stored(const std::string& password) {
  return common::ProtectedMark +
         dialogs::Scramble(dialogs::SelectionKey, password + common::PasswordEnd);
}

// The screen rows seen whenever a key was read.
std::vector<std::string> Seen;
// Installed as the status hook by the fixture. It leaves the key as it is and takes a picture of
// the screen, but skips calls with an empty key.
void Remember(std::string& key) {
  if (key.empty()) return;
  Seen.push_back(hl::ScreenText());
}
// 1-based screen column where a text stands on a row, 0 when it is not there.
int ColumnOf(int row, const std::string& text) {
  const std::string line = hl::RowText(row);
  size_t at = line.find(text);
  if (at == std::string::npos) return 0;
  int col = 1;
  // Counts characters and not bytes by passing over UTF-8 continuation bytes. In "│ Alpha" the
  // text is found at byte 4, three for the frame and one for the blank, but only two of those
  // start a character, so the column is 3.
  for (size_t i = 0; i < at; ++i)
    if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++col;
  return col;
}

// Searches the pictures taken so far, because windows and messages are closed again by the time
// the tested call returns. Clear Seen first when an earlier call might have shown the same text.
bool SeenText(const std::string& text) {
  for (const auto& s : Seen)
    if (s.find(text) != std::string::npos) return true;
  return false;
}

// Starts each test with a fresh screen and setup and with C: on a temporary directory that holds
// TEMP and MENUS. The directory cases rely on these two being there and on GONE being absent.
class SetupUi : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetScreen();
    testsupport::FreshSetup();
    // The history is global, and the password test expects it to be empty after each change.
    dialogs::EntryHistory.clear();
    fs::create_directories(root + "/TEMP");
    fs::create_directories(root + "/MENUS");
    drive.Map('C');
    platform::SelectDrive('C');
    Seen.clear();
    common::StatusHook = Remember;
  }
  // The hook is a global pointer; left in place it would go on filling Seen during other tests.
  void TearDown() override { common::StatusHook = nullptr; }
  testsupport::TempDrive drive{"setupui_test"};
  const std::string root = drive.Root();
};

TEST_F(SetupUi, SetupEntriesShowTheirStates) {
  struct Case {
    int ramCopy, entryMode;
    std::string ramText, entryText;
  };
  // "ON " carries a blank so that both states are eleven characters long and the entries to the
  // right keep their columns when the setting changes.
  const Case cases[] = {{0, 2, "RamCopy=OFF", "Entry=INS"},
                        {-1, 2, "RamCopy=ON ", "Entry=INS"},
                        {0, 7, "RamCopy=OFF", "Entry=OVR"},
                        {-1, 7, "RamCopy=ON ", "Entry=OVR"}};
  for (const auto& c : cases) {
    settings::RamCopy = c.ramCopy;
    settings::EntryMode = c.entryMode;
    const std::string texts[] = {"",          "Directories", "Colors",    c.ramText, "MainMenu",
                                 "ScreenSave", c.entryText,  "Passwords", "Files"};
    // Entries count from 1, so slot 0 of the arrays is a filler. A new entry needs its text in
    // both arrays, or these loops read past their ends.
    for (int n = 1; n <= setupui::SetupEntryCount; ++n)
      EXPECT_EQ(setupui::SetupEntryText(n), texts[n]) << n;
  }
  const std::string descriptions[] = {
      "",
      "Change Batch, User menus, RAM menus, System and Commands directories",
      "Change colors of menus and windows",
      "Copy menus and programable keys to RAM Directory: ON/OFF",
      "Change Main Menu name",
      "Specify number of seconds to wait for input before screen cleared",
      "Entry mode is insert (INS) or overlay (OVR)",
      "Passwords for creator, entry, quiting and system windows/menus",
      "Change temporary batch, restart and setup file names"};
  for (int n = 1; n <= setupui::SetupEntryCount; ++n)
    EXPECT_EQ(setupui::SetupEntryDescription(n), descriptions[n]) << n;

  // On the bar: one row, one blank apart, the highlighted entry's description below.
  settings::RamCopy = -1;
  // The loop above ended with overlay mode, while the row expected below shows INS.
  settings::EntryMode = 2;
  screen::OpenWindow(screen::SystemBarWindow, 7);
  // The bar is drawn into the window opened just before, with entry 3, RamCopy, highlighted.
  setupui::BeginSetupBar(3);
  EXPECT_EQ(common::RTrim(hl::RowText(2)),
            "\xE2\x94\x82 Directories Colors RamCopy=ON  MainMenu ScreenSave Entry=INS Passwords "
            "Files \xE2\x94\x82");
  EXPECT_NE(hl::RowText(1).find(" Setup "), std::string::npos);
  EXPECT_NE(hl::RowText(3).find(descriptions[3]), std::string::npos);
  // Column 22 is the first cell of entry 3: the frame and a blank take 1 and 2, Directories 3 to
  // 13, Colors 15 to 20, with a blank after each.
  EXPECT_EQ(hl::AttrAt(2, 22), settings::Colours[settings::SystemBar]);
}

// Checks place, size and colours of the list's window. The width given is that of the items; frame
// and blanks come on top. Column 3 with width 23 gives a window 27 wide over columns 3 to 29, with
// the items starting in column 5.
TEST_F(SetupUi, PopupListWindow) {
  struct Case {
    int rowOffset, column, count, width;
    std::string title;
  };
  const Case cases[] = {{1, 3, 5, 23, ""}, {1, 52, 5, 24, ""}, {4, 10, 3, 12, "Pick one"}};
  const std::string items[] = {"", "Alpha", "Bravo", "Charlie", "Delta", "Echo"};
  for (const auto& c : cases) {
    testsupport::ResetScreen();
    // Taken before the call, since the list is expected to add exactly one choice level.
    const int levels = screen::ChoiceLevelCount;
    setupui::PopupList(items, c.rowOffset, c.column, c.title, c.count, c.width);
    const screen::WindowEntry& w = screen::WindowStack[screen::CurrentWindow];
    const std::string what = std::to_string(c.rowOffset) + "," + std::to_string(c.column);
    EXPECT_EQ(screen::WindowCount, 1) << what;
    // The offset counts from row 3, so an offset of 1 puts the top frame on row 4 and one of 4 on
    // row 7.
    EXPECT_EQ(w.topRow, 3 + c.rowOffset) << what;
    EXPECT_EQ(w.leftCol, c.column) << what;
    EXPECT_EQ(w.height, c.count + 2) << what;
    EXPECT_EQ(w.width, c.width + 4) << what;
    EXPECT_EQ(w.attr, settings::Colours[settings::SystemWindow]) << what;
    EXPECT_EQ(screen::ChoiceLevelCount, levels + 1) << what;
    // One item a row inside the frame, the first under the bar.
    for (int n = 1; n <= c.count; ++n)
      EXPECT_EQ(ColumnOf(w.topRow + n, items[n]), c.column + 2) << what << " " << n;
    // The first item starts out highlighted, in the bar's colour and not the window's.
    EXPECT_EQ(hl::AttrAt(w.topRow + 1, c.column + 2), settings::Colours[settings::SystemBar])
        << what;
    if (!c.title.empty()) {
      EXPECT_NE(ColumnOf(w.topRow, " " + c.title + " "), 0) << what;
    }
    // PopupList leaves its choice level and its window open for the caller, so both are taken back
    // here before the next case.
    screen::ChoiceLevelPop();
    screen::CloseWindow();
  }
}

// Types a value at each directory prompt and checks what is stored or which message refuses it.
// Entries 1, 3, 4 and 5 take one directory and store it with a closing backslash. Entry 2 takes a
// list parted by semicolons, checks each part and adds no backslash. Accepted values are stored in
// capitals.
TEST_F(SetupUi, DirectoryValues) {
  const std::string Drive = "Directory must include drive (ex. C:\\QUADRANT)";
  const std::string NoDir = "Directory entered does not exist";
  const std::string Required = "This is a required field - you must enter a value";
  const std::string Emptied = " \b";  // a blank replaces the old value, then goes
  struct Case {
    int entry;
    std::string typed;
    std::string stored;   // the value after Enter when accepted
    std::string message;  // "" = accepted
  };
  const Case cases[] = {
      {1, "C:\\TEMP", "C:\\TEMP\\", ""},
      {1, "c:\\temp\\", "C:\\TEMP\\", ""},
      {1, "C:\\GONE", "", NoDir},
      {1, "Q:\\TEMP", "", NoDir},  // a drive that is not there
      {1, "TEMP", "", Drive},
      {1, Emptied, "", Drive},  // a lone "\" is no directory
      {2, "C:\\MENUS;C:\\TEMP", "C:\\MENUS;C:\\TEMP", ""},
      {2, "c:\\menus", "C:\\MENUS", ""},
      {2, "C:\\MENUS;C:\\GONE", "", NoDir},
      {2, "C:\\MENUS;Q:\\X", "", NoDir},
      {2, "C:\\MENUS;MORE", "", Drive},
      {2, "MENUS", "", Drive},
      {2, Emptied, "", Required},
      {3, "C:\\TEMP", "C:\\TEMP\\", ""},
      {3, "C:\\GONE", "", NoDir},
      {3, Emptied, "", Drive},
      {4, "C:\\MENUS", "C:\\MENUS\\", ""},
      {4, "Q:\\", "", NoDir},
      {4, "MENUS\\", "", Drive},
      {5, "C:\\TEMP\\", "C:\\TEMP\\", ""},
      {5, "C:\\TEMP\\GONE", "", NoDir},
      {5, "C:TEMP", "", Drive},
  };
  // Indexed by entry number like the questions below; the null pointer fills slot 0, which no case
  // uses.
  std::string* values[] = {nullptr, &settings::BatchDir, &settings::UserMenuDirs,
                           &settings::RamMenuDir, &settings::SystemDir, &settings::CommandsDir};
  const std::string questions[] = {"",
                                   " Enter Directory for Batch and restart files ",
                                   " Enter Directories for User menus and keys ",
                                   " Enter Directory for RAM menus and keys ",
                                   " Enter Directory for System files ",
                                   " Enter Directory for Commands - send/receive "};
  for (const auto& c : cases) {
    const std::string what = std::to_string(c.entry) + " " + c.typed;
    *values[c.entry] = "C:\\OLD\\";
    std::string question, message;
    hl::PushKeys(c.typed);
    // Queued between the typed text and Enter, so it reads the question while the prompt is still
    // open.
    hl::PushCall([&] { question = hl::RowText(22); });
    hl::PushKey(KeyEnter);
    if (!c.message.empty()) {
      // After a refusal the message is on row 24 and the old value is still in force. The call
      // reads that row first, then a single Esc leaves the prompt.
      hl::PushCall([&] { message = hl::RowText(24); });
      hl::PushKey(KeyEsc);
    }
    setupui::AskDirectory(c.entry);
    EXPECT_TRUE(hl::ScriptDone()) << what;
    EXPECT_NE(question.find(questions[c.entry]), std::string::npos) << what << ": " << question;
    if (c.message.empty()) {
      EXPECT_EQ(*values[c.entry], c.stored) << what;
    } else {
      // No case stores "C:\OLD\", so finding it here proves that the refused text did not reach
      // the setting.
      EXPECT_EQ(*values[c.entry], "C:\\OLD\\") << what;
      EXPECT_NE(message.find(c.message), std::string::npos) << what << ": " << message;
    }
    EXPECT_EQ(screen::WindowCount, 0) << what;
  }
}

// A personal setup may change its batch directory but not the system directory, which stays as it
// was after a message.
TEST_F(SetupUi, SystemDirectoryOfAPersonalSetupIsTheAdministrators) {
  settings::PersonalSetup = true;
  settings::SystemDir = "C:\\";
  // The directory exists, so the refusal can't come from the check for a missing one. The "\r" is
  // the Enter that ends the entry.
  hl::PushKeys("C:\\MENUS\r");
  hl::PushKey(' ');  // takes the message away
  setupui::AskDirectory(4);
  EXPECT_EQ(settings::SystemDir, "C:\\");
  // The message has been taken away when AskDirectory returns, so it is looked for in the
  // remembered screens.
  EXPECT_TRUE(SeenText("Message number 501"));
  EXPECT_TRUE(SeenText("Only system administrator can modify the System files directory"));
  // Its own directories a personal setup may change.
  hl::PushKeys("C:\\TEMP\r");
  setupui::AskDirectory(1);
  EXPECT_EQ(settings::BatchDir, "C:\\TEMP\\");
  EXPECT_TRUE(hl::ScriptDone());
}

// Runs the password dialog with prepared lines. The old password is asked for only when both a
// creator password and an old one are set, and either of them opens the way. Typed letters count
// as capitals, blanks around the text are dropped, and an empty result removes the password.
TEST_F(SetupUi, ChangePassword) {
  struct Case {
    std::string what;
    std::string creator, old;  // plain passwords, "" = none
    // Lines are used in the order of the prompts: where the old password is asked for, it comes
    // first and the new one after it.
    std::vector<std::string> keys;  // each a line typed, "\x1b" = Esc
    bool askedOld;
    std::string result;  // plain password after, "" = none; "=" = unchanged
  };
  const std::string Esc = "\x1b";
  const Case cases[] = {
      {"no creator, not set: straight to the new one", "", "", {"abc"}, false, "ABC"},
      {"no creator, set: no old-password question", "", "OLD", {"zq"}, false, "ZQ"},
      {"creator, not set: nothing to ask", "BOSS", "", {"zq"}, false, "ZQ"},
      {"creator, set: the old one", "BOSS", "SYS", {"sys", "zq"}, true, "ZQ"},
      {"creator, set: the creator's opens it", "BOSS", "SYS", {"boss", "x"}, true, "X"},
      {"creator, set: wrong, then Esc", "BOSS", "SYS", {"nope", Esc}, true, "="},
      {"Esc at the old one", "BOSS", "SYS", {Esc}, true, "="},
      {"Esc at the new one", "", "OLD", {Esc}, false, "="},
      {"blanks remove it", "", "OLD", {"   "}, false, ""},
      {"empty removes it", "BOSS", "SYS", {"SYS", ""}, true, ""},
      {"blanks around are dropped", "", "", {"  ab  "}, false, "AB"},
      {"at most eight characters", "", "", {"abcdefghij"}, false, "ABCDEFGH"},
  };
  for (const auto& c : cases) {
    settings::CreatorPassword = c.creator.empty() ? "" : Stored(c.creator);
    std::string password = c.old.empty() ? "" : Stored(c.old);
    const std::string before = password;
    // Without this, a question for the old password in an earlier case would count for this one.
    Seen.clear();
    bool masked = true;
    for (const auto& line : c.keys) {
      // Esc ends a prompt by itself, so it is pushed as a key of its own with no Enter behind it.
      if (line == Esc) {
        hl::PushKey(KeyEsc);
        continue;
      }
      hl::PushKeys(line);
      // Nothing typed shows as itself.
      hl::PushCall([&, line] {
        // Runs later, inside ChangePassword, when the loop's own variable is gone; hence the copy
        // of line in the capture. Empty and blank lines are passed over, because they would be
        // found on nearly any screen.
        if (!common::Trim(line).empty() && hl::ScreenText().find(line) != std::string::npos)
          masked = false;
      });
      hl::PushKey(KeyEnter);
    }
    setupui::ChangePassword(password, "System");
    EXPECT_TRUE(hl::ScriptDone()) << c.what;
    EXPECT_TRUE(masked) << c.what;
    EXPECT_EQ(SeenText(" Please enter old System password "), c.askedOld) << c.what;
    if (c.result == "=") {
      // After Esc the stored text must be the same as before to the last byte, not merely stand
      // for the same password.
      EXPECT_EQ(password, before) << c.what;
    } else {
      // A removed password is stored as an empty string and not as a scrambled empty one.
      EXPECT_EQ(password, c.result.empty() ? "" : Stored(c.result)) << c.what;
      EXPECT_TRUE(SeenText(" Entry new System password ")) << c.what;
    }
    // This check hangs on the name of the case, so renaming the case above without this line would
    // silently drop it.
    if (c.what == "creator, set: wrong, then Esc") {
      EXPECT_TRUE(SeenText(" Password entered is not correct ")) << c.what;
    }
    EXPECT_EQ(screen::WindowCount, 0) << c.what;
    // A new password is never an answer to recall.
    EXPECT_EQ(dialogs::EntryHistory, "") << c.what;
  }
}

// The chart is 8 rows of 16 attributes, each four cells wide: 8 * 16 * 4 = 512. Characters and
// attributes are kept in two strings of that length, cell for cell.
TEST_F(SetupUi, ChartShowsEveryAttributeInItself) {
  const std::string chars = setupui::ChartCharacters();
  // Held as a reference, because the last check compares addresses to see that a second call
  // returns the same string.
  const std::string& attrs = setupui::ChartAttributes();
  // These are assertions because the code below indexes up to cell 511 and must not run on shorter
  // strings.
  ASSERT_EQ(chars.size(), 512u);
  ASSERT_EQ(attrs.size(), 512u);
  EXPECT_EQ(chars.substr(0, 64),
            "   0   1   2   3   4   5   6   7   8   9  10  11  12  13  14  15");
  // Row 7 starts at cell 7 * 64 = 448, which belongs to attribute 448 / 4 = 112.
  EXPECT_EQ(chars.substr(7 * 64), " 112 113 114 115 116 117 118 119 120 121 122 123 124 125 126 127");
  // Attribute a fills cells 4a to 4a + 3; attribute 17, for example, has cells 68 to 71, the
  // second field of the second row.
  for (int a = 0; a < 128; ++a)
    for (int k = 0; k < 4; ++k) ASSERT_EQ(static_cast<unsigned char>(attrs[4 * a + k]), a) << a;
  // Built once and kept.
  EXPECT_EQ(&setupui::ChartAttributes(), &attrs);
}

// The texts of entries 1 and 2 depend on the kind of window, while 3 to 5 read the same for the
// kinds tried in the loop.
TEST_F(SetupUi, ColourEntriesByKind) {
  using setupui::ColorEntryText;
  EXPECT_EQ(ColorEntryText(setupui::KindUserMenus, 1), "Window / Border");
  EXPECT_EQ(ColorEntryText(setupui::KindUserMenus, 2), "Title");
  EXPECT_EQ(ColorEntryText(setupui::KindSystemMenus, 1), "Window / Border");
  EXPECT_EQ(ColorEntryText(setupui::KindSystemMenus, 2), "Title / Message");
  EXPECT_EQ(ColorEntryText(setupui::KindNotShown, 1), "Window / Border / text");
  EXPECT_EQ(ColorEntryText(setupui::KindNotShown, 2), "Title / highlighted text");
  for (int kind : {0, -1, 1}) {
    EXPECT_EQ(ColorEntryText(kind, 3), "ID for selection");
    EXPECT_EQ(ColorEntryText(kind, 4), "Description of selection");
    EXPECT_EQ(ColorEntryText(kind, 5), "Selection Bar");
  }
  // Numbered from 1 like the setup entries. The loop runs to CategoryCount, so a new category
  // needs its text here as well.
  const std::string categories[] = {"",
                                    "User defined menus",
                                    "Pop-up system menus",
                                    "Selection update window",
                                    "Menu update window",
                                    "Help menu / window",
                                    "Input prompt window",
                                    "Warning message window",
                                    "Bottom line"};
  for (int n = 1; n <= setupui::CategoryCount; ++n)
    EXPECT_EQ(setupui::CategoryEntryText(n), categories[n]);
}

}  // namespace
