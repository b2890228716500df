// The setup editor as the system menu opens it, over the main menu of an
// installation: colours redrawn only where they show, colours refused, the save
// question kept or undone, the refusals of a personal setup, the batch removed,
// the help topics and the creator password in front of the passwords.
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
#include "exec/batch.h"
#include "files/fileutil.h"
#include "menus/navigation.h"
#include "menus/state.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "screen/choice.h"
#include "screen/state.h"
#include "screen/windows.h"
#include "settings/places.h"
#include "settings/setup.h"
#include "startup/dirs.h"
#include "support/harness.h"
#include "support/state.h"

namespace {

namespace hl = platform::headless;
using common::KeyEnter;
using common::KeyEsc;
using harness::Attr;
using harness::ScreenHas;

const char* const MainMenuText = R"(type: alpha
title: Main Menu
selection: First
command: true
selection: Second
command: true
)";

const std::string SaveQuestion = "Save setup changes";
const std::string NotOnChart = "Value entered is not on Color Chart";

std::string Stored(const std::string& password) {
  return common::ProtectedMark +
         dialogs::Scramble(dialogs::SelectionKey, password + common::PasswordEnd);
}

// Screens seen whenever a key was read, besides the status line's own work.
std::vector<std::string> Seen;
void Remember(std::string& key) {
  dialogs::StatusKeyHook(key);
  if (!key.empty()) Seen.push_back(hl::ScreenText());
}
bool SeenText(const std::string& text) {
  for (const auto& s : Seen)
    if (s.find(text) != std::string::npos) return true;
  return false;
}

// Cells that only a redraw of their window would wipe: one on the user menu beside
// the dialogues, one on the system window's description row.
constexpr int UserMarkRow = 20, UserMarkCol = 3, SystemMarkRow = 3, SystemMarkCol = 79;
void WriteMarks() {
  screen::WriteAt(UserMarkRow, UserMarkCol, "@", 7);
  screen::WriteAt(SystemMarkRow, SystemMarkCol, "#", 7);
}
bool UserMark() { return hl::RowText(UserMarkRow).find('@') != std::string::npos; }
bool SystemMark() { return hl::RowText(SystemMarkRow).find('#') != std::string::npos; }

class SetupEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    install.WriteMenu("MAIN.MNU", MainMenuText);
    harness::ResetProgram();
    testsupport::ResetScreen();
    hl::SetProgramFile(install.HostPath("quadrant"));
    testsupport::FreshSetup();
    platform::InitDrives();
    platform::SelectDrive('C');
    files::ProgramPath(settings::ExeDir, settings::ExeName);
    startup::ResolveTempName();
    settings::DefaultDirectories();
    Seen.clear();
    common::StatusHook = Remember;
    // What start-up and then the system menu leave open.
    using namespace settings;
    screen::OpenWindow(screen::MenuWindow, Colours[UserWindow],
                       {.border = screen::DoubleBorder, .saveUnder = screen::NoSaveUnder});
    screen::ChoiceLevelPush(Colours[UserId], Colours[UserDescription], Colours[UserBar]);
    dialogs::ForceStatusRedraw();
    dialogs::UpdateStatusLine();
    menus::ShowMenu(MainMenu);
    screen::OpenWindow(screen::SystemBarWindow, Colours[SystemWindow]);
    programBefore = install.ReadFile("quadrant");
    before = BuildSetupRecord();
  }
  void TearDown() override { common::StatusHook = nullptr; }

  // Runs the setup editor over the keys queued; true when it put values back.
  bool RunSetup() {
    bool discarded = false;
    setupui::SetupMenu(discarded);
    EXPECT_TRUE(hl::ScriptDone());
    // The system menu's window and the menu's are what is left open.
    EXPECT_EQ(screen::WindowCount, 2);
    EXPECT_EQ(screen::ChoiceLevelCount, 1);
    return discarded;
  }
  void Keys(const std::string& keys) { hl::PushKeys(keys); }
  void Esc(int times = 1) {
    for (int i = 0; i < times; ++i) hl::PushKey(KeyEsc);
  }
  void At(std::function<void()> check) { hl::PushCall(std::move(check)); }
  std::string ProgramRecord() const {
    const std::string bytes = install.ReadFile("quadrant");
    int offset = 0;
    if (!settings::FindSetupBlock(bytes, settings::SetupSearchDistance, offset)) return {};
    return bytes.substr(offset, settings::SetupRecordLength);
  }

  harness::Installation install;
  std::string programBefore, before;
};

// Which windows a changed colour redraws behind the dialogue, and that the same
// number again redraws nothing.
TEST_F(SetupEditor, ColourRedrawsOnlyTheWindowsItShowsIn) {
  using namespace settings;
  struct Case {
    std::string keys;  // category (and entry) letters
    Colour colour;
    int value;
    bool userRedrawn, systemRedrawn;
  };
  const Case cases[] = {
      {"UT", UserTitle, 13, false, false},  // the same number as before
      {"UT", UserTitle, 30, true, true},
      {"UW", UserWindow, 30, true, true},
      {"PW", SystemWindow, 7, false, false},
      {"PW", SystemWindow, 30, false, true},
      {"PS", SystemBar, 31, false, true},
      {"MW", MenuUpdateWindow, 30, false, false},
      {"SI", SelectionUpdateId, 30, false, false},
      {"HD", HelpDescription, 30, false, false},
      {"I", PromptWindow, 30, false, false},
      {"W", WarningWindow, 30, false, false},
      {"B", StatusLine, 30, false, false},
  };
  for (const auto& c : cases) {
    SetUp();
    const std::string what = c.keys + " " + std::to_string(c.value);
    const int old = Colours[c.colour];
    const bool list = c.keys.size() == 2;
    bool userKept = false, systemKept = false, userShown = false, statusShown = false;
    At(WriteMarks);
    Keys("C" + c.keys + std::to_string(c.value) + "\r");
    At([&] {
      userKept = UserMark();
      systemKept = SystemMark();
      // The menu behind shows a new window colour in its frame, the bottom line its own.
      userShown = Attr(12, 1) == Colours[UserWindow];
      statusShown = Attr(25, 64) == Colours[StatusLine];
    });
    Esc(list ? 3 : 2);
    if (c.value != old) Keys("N");
    EXPECT_EQ(RunSetup(), c.value != old) << what;
    EXPECT_EQ(userKept, !c.userRedrawn) << what;
    EXPECT_EQ(systemKept, !c.systemRedrawn) << what;
    EXPECT_TRUE(userShown) << what;
    EXPECT_TRUE(statusShown) << what;
    EXPECT_EQ(SeenText(SaveQuestion), c.value != old) << what;
    EXPECT_EQ(Colours[c.colour], old) << what;
  }
}

// The redrawn screen opens the dialogue where it was: the bar on "Colors", the
// category and the colour entry that were chosen.
TEST_F(SetupEditor, RedrawnScreenKeepsTheDialoguesPlaces) {
  std::string bars;
  Keys("CUD30\r");
  At([&] {
    for (const std::string text : {"Colors", "User defined menus", "Description of selection"}) {
      int row = 0, col = 0;
      if (harness::Locate(text, row, col) && Attr(row, col) == settings::Colours[settings::SystemBar])
        bars += text + ";";
    }
  });
  Esc(3);
  Keys("Y");
  EXPECT_FALSE(RunSetup());
  EXPECT_EQ(bars, "Colors;User defined menus;Description of selection;");
  // The menu's items were drawn again in the new description colour.
  int row = 0, col = 0;
  ASSERT_TRUE(harness::Locate("Second", row, col));
  EXPECT_EQ(Attr(row, col), 30);
}

TEST_F(SetupEditor, ChartAndColoursNotOnIt) {
  bool chart = true;
  std::vector<std::string> messages;
  Keys("CB");
  At([&] {
    chart = ScreenHas(" Color Chart ") &&
            hl::RowText(13).find("   0   1   2   3   4   5   6   7   8   9  10  11  12  13  14  15") !=
                std::string::npos &&
            Attr(12, 8) == 7;
    for (int a = 0; a < 128; ++a) {
      const int row = 13 + a / 16, col = 9 + (a % 16) * 4;
      for (int k = 0; k < 4; ++k)
        if (Attr(row, col + k) != a) chart = false;
    }
  });
  for (const std::string value : {"0", "17", "119", "128", "34"}) {
    Keys(value + "\r");
    At([&messages] { messages.push_back(hl::RowText(24)); });
  }
  Esc(3);
  EXPECT_FALSE(RunSetup());
  EXPECT_TRUE(chart);
  ASSERT_EQ(messages.size(), 5u);
  for (const auto& m : messages) EXPECT_NE(m.find(NotOnChart), std::string::npos) << m;
  EXPECT_EQ(settings::Colours[settings::StatusLine], 3);
  EXPECT_FALSE(SeenText(SaveQuestion));
}

TEST_F(SetupEditor, NoToTheSaveQuestionPutsEveryValueBack) {
  using namespace settings;
  ASSERT_EQ(RamMenuDir, "");
  ASSERT_EQ(EntryPassword, "");
  Keys("R");                  // RamCopy on
  Keys("MTOOLS\r");           // main menu
  Keys("S0\r");               // no screen saver
  Keys("DR");
  Keys("C:\\\r");             // a RAM directory where there was none
  Keys("CC:\\\r");            // and a commands directory
  Esc();
  Keys("CUW30\r");            // the user menus' colour, drawn at once
  Esc();
  Keys("B31\r");              // the bottom line
  Esc();
  Keys("PEzz\rSyy\rQxx\r");   // three passwords where there were none
  Esc();
  Keys("FQX\r");              // the temporary file name
  Keys("E");                  // overlay, last: typing then overwrites
  std::string changed;
  At([&] {
    changed = std::to_string(RamCopy) + " " + std::to_string(EntryMode) + " " + MainMenu + " " +
              std::to_string(ScreenSave) + " " + RamMenuDir + " " + CommandsDir + " " +
              std::to_string(Colours[UserWindow]) + " " + std::to_string(Colours[StatusLine]) +
              " " + TempFileName;
    changed += EntryPassword == Stored("ZZ") && SystemPassword == Stored("YY") &&
                       QuitPassword == Stored("XX")
                   ? " passwords"
                   : " no passwords";
  });
  Esc();
  Keys("N");
  EXPECT_TRUE(RunSetup());
  EXPECT_EQ(changed, "-1 7 TOOLS 0 C:\\ C:\\ 30 31 QX passwords");
  EXPECT_EQ(BuildSetupRecord(), before);
  EXPECT_EQ(RamCopy, 0);
  EXPECT_EQ(EntryMode, 2);
  EXPECT_EQ(MainMenu, "Main");
  EXPECT_EQ(ScreenSave, 180);
  EXPECT_EQ(RamMenuDir, "");
  EXPECT_EQ(CommandsDir, "");
  EXPECT_EQ(Colours[UserWindow], 5);
  EXPECT_EQ(Colours[StatusLine], 3);
  EXPECT_EQ(EntryPassword, "");
  EXPECT_EQ(SystemPassword, "");
  EXPECT_EQ(QuitPassword, "");
  EXPECT_EQ(TempFileName, "QUADRANX");
  EXPECT_EQ(install.ReadFile("quadrant"), programBefore);
  EXPECT_FALSE(install.Exists("quadranx.set"));
}

TEST_F(SetupEditor, EscToTheSaveQuestionPutsValuesBackButNotTheCreatorPassword) {
  Keys("MTOOLS\rPCboss\r");
  Esc(2);
  Esc();  // to the save question
  EXPECT_TRUE(RunSetup());
  EXPECT_EQ(settings::MainMenu, "Main");
  // The undo never takes the creator password, as no record read does.
  EXPECT_EQ(settings::CreatorPassword, Stored("BOSS"));
}

TEST_F(SetupEditor, YesSavesTheChangedFieldsOnly) {
  Keys("MTOOLS\rCUW30\r");
  Esc(3);
  Keys("Y");
  EXPECT_FALSE(RunSetup());
  const std::string record = ProgramRecord();
  ASSERT_EQ(record.size(), before.size());
  std::string differing;
  for (size_t i = 0; i < record.size(); ++i)
    if (record[i] != before[i]) differing += std::to_string(i) + " ";
  // Offsets 78..80 the user menus' window colour, 90..97 the main menu.
  EXPECT_EQ(differing, "79 80 90 91 92 93 94 ");
  EXPECT_EQ(record.substr(90, 8), "TOOLS   ");
  EXPECT_EQ(record.substr(78, 3), "030");
  EXPECT_EQ(install.ReadFile("quadranx.set"), record);
}

TEST_F(SetupEditor, SwitchesTwiceAskNothing) {
  Keys("RREE");
  At([] { EXPECT_TRUE(ScreenHas("RamCopy=OFF") && ScreenHas("Entry=INS")); });
  Esc();
  EXPECT_FALSE(RunSetup());
  EXPECT_FALSE(SeenText(SaveQuestion));
  EXPECT_TRUE(SeenText("RamCopy=ON ") && SeenText("Entry=OVR"));
}

TEST_F(SetupEditor, PersonalSetupKeepsTheSystemDirectoryAndTheFilesName) {
  settings::PersonalSetup = true;
  std::filesystem::create_directories(install.HostPath("menus"));
  Keys("DSC:\\MENUS\r ");
  Esc();
  Keys("FOTHER\r ");
  Esc();
  EXPECT_FALSE(RunSetup());
  EXPECT_TRUE(SeenText("Only system administrator can modify the System files directory"));
  EXPECT_TRUE(SeenText("Only system administrator can modify the files name"));
  EXPECT_EQ(settings::SystemDir, "C:\\");
  EXPECT_EQ(settings::TempFileName, "QUADRANX");
  EXPECT_FALSE(SeenText(SaveQuestion));
}

// A personal setup file never applies the creator password: the passwords bar says
// so on the entry, and choosing it refuses at once; the other passwords still change.
TEST_F(SetupEditor, PersonalSetupRefusesTheCreatorPassword) {
  settings::PersonalSetup = true;
  const std::string refusal = "Only system administrator can modify the Creator password";
  bool said = false;
  Keys("P");
  At([&] { said = harness::BarOn("Creator") && ScreenHas(refusal); });
  Keys("C ");
  Keys("Enew\r");
  Esc(2);
  Keys("Y");
  EXPECT_FALSE(RunSetup());
  EXPECT_TRUE(said) << hl::ScreenText();
  EXPECT_TRUE(SeenText("Message number 501"));
  EXPECT_FALSE(SeenText("Entry new Creator password"));
  EXPECT_EQ(settings::CreatorPassword, "");
  EXPECT_EQ(settings::EntryPassword, Stored("NEW"));
}

TEST_F(SetupEditor, BatchDirectoryQuestionRemovesTheCommandBatch) {
  const std::string batch = common::LCase(common::Mid(exec::CommandBatchPath(), 4));
  install.WriteFile(batch, "echo left over\n");
  ASSERT_EQ(files::FileStatus(exec::CommandBatchPath()), 0);
  Keys("DB");
  Esc(3);  // the question, the list, the bar
  EXPECT_FALSE(RunSetup());
  EXPECT_FALSE(install.Exists(batch));
  EXPECT_EQ(settings::BatchDir, "C:\\");
}

TEST_F(SetupEditor, HelpTopics) {
  dialogs::Global.HelpContext = 5;
  std::vector<int> topics;
  auto topic = [&] { topics.push_back(dialogs::HelpTopic()); };
  At(topic);
  Keys("D");
  At(topic);
  Esc();
  At(topic);
  Keys("C");
  At(topic);  // the colour lists have a topic of their own
  Esc();
  At(topic);
  Keys("P");
  At(topic);  // so has the passwords bar
  Esc();
  At(topic);
  Esc();
  RunSetup();
  EXPECT_EQ(topics, (std::vector<int>{17, 18, 17, 19, 17, 11, 17}));
  EXPECT_EQ(dialogs::HelpTopic(), 5);
}

TEST_F(SetupEditor, PasswordsAreBehindTheCreatorPassword) {
  settings::CreatorPassword = Stored("BOSS");
  settings::EntryPassword = Stored("OLD");
  bool asked = false, backOnSetup = false, passwordsBar = false;
  Keys("P");
  At([&] { asked = ScreenHas(" Enter Creator password - required to update passwords "); });
  Esc();
  At([&] { backOnSetup = ScreenHas(" Setup ") && harness::BarOn("Passwords"); });
  Keys("Pboss\r");
  At([&] { passwordsBar = ScreenHas(" Passwords ") && ScreenHas("Creator") && ScreenHas("Quitting"); });
  Keys("Eboss\rzz\r");  // the creator password opens the old one
  Esc();
  At([] { EXPECT_TRUE(harness::BarOn("Passwords") && ScreenHas(" Setup ")); });
  Esc();
  Keys("Y");
  EXPECT_FALSE(RunSetup());
  EXPECT_TRUE(asked);
  EXPECT_TRUE(backOnSetup);
  EXPECT_TRUE(passwordsBar);
  EXPECT_EQ(settings::EntryPassword, Stored("ZZ"));
  // Neither file holds a password as typed.
  const std::string program = install.ReadFile("quadrant"), setup = install.ReadFile("quadranx.set");
  EXPECT_NE(ProgramRecord().find(Stored("ZZ")), std::string::npos);
  for (const std::string plain : {"ZZ\xAE", "BOSS\xAE"}) {
    EXPECT_EQ(program.find(plain), std::string::npos);
    EXPECT_EQ(setup.find(plain), std::string::npos);
  }
}

}  // namespace
