// The file and directory picker on drives mapped to temporary directories: the
// pattern completed from the current directory, Ctrl-L and the walk through the
// directories, menu mode, the limit, and the value prompt that opens it.
#include "picker/picker.h"
#include "picker/state.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "common/hooks.h"
#include "common/keycodes.h"
#include "dialogs/prompt.h"
#include "dialogs/state.h"
#include "files/fileutil.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "screen/state.h"
#include "screen/windows.h"
#include "support/state.h"
#include "support/tempdrive.h"

namespace {

namespace fs = std::filesystem;
namespace hl = platform::headless;
using namespace common;
using testsupport::WriteHost;

constexpr int CtrlL = 12;

class PickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetScreen();
    for (const char* name : {"MENUS/main.mnu", "MENUS/tools.mnu", "MENUS/readme.txt",
                             "MENUS/OLD/a.txt", "MENUS/UTIL/u.txt", "MENUS/UTIL/v.mnu"})
      WriteHost(root + "/" + name, "x");
    fs::create_directories(root + "/EMPTY");
    drive.Map('C');
    platform::SelectDrive('C');
  }
  // Runs the picker with the keys; the screen is kept as it is when the last key is read.
  std::string Pick(const std::string& pattern, bool menuMode, const std::vector<int>& keys,
                   int& status, const std::string& title = "") {
    for (size_t i = 0; i < keys.size(); ++i) {
      if (i + 1 == keys.size()) hl::PushCall([this] { screenAtLastKey = hl::ScreenText(); });
      hl::PushKey(keys[i]);
    }
    std::string result = "unset";
    status = 99;
    picker::PickFile(result, pattern, menuMode, status, title);
    EXPECT_TRUE(hl::ScriptDone()) << pattern;
    EXPECT_EQ(screen::WindowCount, 0) << pattern;
    EXPECT_EQ(screen::ChoiceLevelCount, 0) << pattern;
    return result;
  }
  testsupport::TempDrive drive{"picker_test"};
  const std::string root = drive.Root();
  std::string screenAtLastKey;
};

struct PickCase {
  const char* currentDir;  // "" = the root
  const char* pattern;
  bool menuMode;
  std::vector<int> keys;
  std::vector<std::string> shown;  // on the screen when the last key is read
  const char* result;
  int status;
  int beeps = -1;  // -1: not counted
};

TEST_F(PickerTest, PatternsKeysAndResults) {
  const PickCase cases[] = {
      // Drive and directory taken from the current ones.
      {"C:\\MENUS", "main.mnu", false, {KeyEnter}, {" C:\\MENUS\\MAIN.MNU "}, "C:\\MENUS\\MAIN.MNU", 0},
      {"", "*.MNU", false, {KeyEsc}, {" C:\\*.MNU ", "No file names found."}, "", -1},
      // An existing directory without "\" lists all its files.
      {"", "C:\\MENUS", false, {KeyRight, KeyEnter}, {" C:\\MENUS\\*.* ", "MAIN.MNU", "README.TXT"},
       "C:\\MENUS\\README.TXT", 0},
      // Menu mode: names without extension, no Ctrl-L.
      {"", "C:\\MENUS\\*.MNU", true, {CtrlL, KeyRight, KeyEnter}, {"MAIN", "TOOLS"}, "TOOLS", 0},
      {"", "C:\\MENUS\\*.MNU", true, {KeyEsc}, {}, "", -1},
      // Ctrl-L, into UTIL, Ctrl-L: the same pattern name there.
      {"", "C:\\MENUS\\*.MNU", false, {CtrlL, KeyRight, KeyRight, KeyEnter, CtrlL, KeyEnter},
       {" C:\\MENUS\\UTIL\\*.MNU ", "V.MNU", " Ctrl-L = List directories "},
       "C:\\MENUS\\UTIL\\V.MNU", 0},
      // ".." from C:\MENUS\OLD\ goes to C:\MENUS\.
      {"", "C:\\MENUS\\OLD\\*.*", false, {CtrlL, KeyEnter, CtrlL, KeyEnter},
       {" C:\\MENUS\\*.* ", "MAIN.MNU"}, "C:\\MENUS\\MAIN.MNU", 0},
      {"", "C:\\MENUS\\OLD\\*.*", false, {CtrlL, KeyEnter, KeyEsc},
       {" C:\\MENUS\\*.* ", "..", "OLD", "UTIL", " Ctrl-L = List file names  "}, "", -1},
      // The lists are read again only when they change: the bar stays where it was.
      {"", "C:\\MENUS\\*.*", false, {KeyRight, CtrlL, CtrlL, KeyEnter}, {},
       "C:\\MENUS\\README.TXT", 0},
      // Empty lists: other keys beep, Ctrl-L and Esc leave them.
      {"", "C:\\EMPTY\\*.*", false, {'x', KeyEnter, KeyDown, CtrlL, KeyEsc},
       {" C:\\EMPTY\\*.* ", ".."}, "", -1, 3},
      {"", "C:\\NOPE\\*.*", false, {CtrlL, 'x', KeyEsc}, {"No directories found."}, "", -1, 1},
      {"", "C:\\NOPE\\*.*", false, {CtrlL, CtrlL, KeyEsc}, {"No file names found."}, "", -1, 0},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(platform::ChangeDir(*c.currentDir ? c.currentDir : "C:\\"), 0);
    int status = 0;
    int beepsBefore = hl::BeepCount();
    std::string result = Pick(c.pattern, c.menuMode, c.keys, status);
    if (c.beeps >= 0) {
      EXPECT_EQ(hl::BeepCount() - beepsBefore, c.beeps) << c.pattern;
    }
    EXPECT_EQ(result, c.result) << c.pattern;
    EXPECT_EQ(status, c.status) << c.pattern;
    for (const auto& text : c.shown)
      EXPECT_NE(screenAtLastKey.find(text), std::string::npos) << c.pattern << ": " << text;
  }
}

TEST_F(PickerTest, TheWindowAndAGivenTitle) {
  int status = 0;
  hl::PushCall([&] {
    EXPECT_NE(hl::RowText(9).find(" Choose Menu: "), std::string::npos) << hl::RowText(9);
    EXPECT_EQ(hl::RowText(9).substr(0, 9), std::string(9, ' '));
    // The grid from the window's second column.
    EXPECT_EQ(hl::RowText(10).substr(0, 18), std::string(9, ' ') + "\xE2\x94\x82 MAIN ")
        << hl::RowText(10);
  });
  EXPECT_EQ(Pick("C:\\MENUS\\*.MNU", true, {KeyEnter}, status, "Choose Menu:"), "MAIN");
  // A title given stays while the directory changes.
  Pick("C:\\MENUS\\*.MNU", false, {CtrlL, KeyRight, KeyEnter, KeyEsc}, status, "Pick");
  EXPECT_NE(screenAtLastKey.find(" Pick "), std::string::npos);
  EXPECT_EQ(screenAtLastKey.find("UTIL\\*.MNU"), std::string::npos);
}

TEST_F(PickerTest, ThousandAndOneFilesShowMessage904AndAThousandNames) {
  for (int i = 0; i <= 1000; ++i) {
    char name[16];
    snprintf(name, sizeof name, "f%04d.txt", i);
    WriteHost(root + "/MANY/" + name, "x");
  }
  std::string message;
  hl::PushCall([&] { message = hl::RowText(23); });
  int status = 0;
  // End reaches the last of the thousand, past what a menu's grid would hold.
  std::string result = Pick("C:\\MANY\\*.TXT", false, {' ', KeyEnd, KeyEnter}, status);
  EXPECT_NE(message.find("Directory contains too many files/directories, will show first 1000"),
            std::string::npos)
      << message;
  EXPECT_EQ(result, "C:\\MANY\\F0999.TXT");
  EXPECT_EQ(status, 0);
  EXPECT_NE(screenAtLastKey.find("F0999.TXT"), std::string::npos);
  EXPECT_TRUE(picker::PickerFiles.empty());  // released on exit
}

// On a case-sensitive file system two host names can be one DOS name: it shows
// once, and what is picked opens the file the lookup of that name opens.
TEST_F(PickerTest, NamesDifferingInCaseShowOnceAndOpenTheSameFile) {
  WriteHost(root + "/CASE/report.txt", "lower");
  WriteHost(root + "/CASE/Report.txt", "mixed");
  WriteHost(root + "/CASE/REPORT.TXT", "upper");
  int status = 0;
  std::string result = Pick("C:\\CASE\\*.*", false, {KeyRight, KeyEnter}, status);
  EXPECT_EQ(result, "C:\\CASE\\REPORT.TXT");  // Right found no second entry
  std::string content;
  ASSERT_TRUE(files::OpenForReading(result, content));
  EXPECT_EQ(content, "upper");
}

TEST_F(PickerTest, TheValuePromptOpensItForAPattern) {
  for (unsigned char ch : std::string("C:\\MENUS\\*.TXT")) hl::PushKey(ch);
  hl::PushKey(KeyEnter);  // the prompt
  hl::PushKey(KeyEnter);  // the picker; the name picked is checked at once
  std::string value;
  bool cancelled = true;
  dialogs::PromptField(value, "Enter file to receive commands from:", 544, 64, cancelled);
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(value, "C:\\MENUS\\README.TXT");
  EXPECT_TRUE(hl::ScriptDone());
}

// F1 in the list is about the list; the screen that opened it has its own topic
// back afterwards, whether a name was picked or not.
TEST_F(PickerTest, TheHelpTopicIsTheListsWhileOpenAndTheCallersAfter) {
  platform::SelectDrive('C');
  files::ChangeDirectory("C:\\MENUS");
  for (int key : {KeyEnter, KeyEsc}) {
    dialogs::HelpScope caller(7);
    int inside = -1, status = 0;
    hl::PushCall([&] { inside = dialogs::HelpTopic(); });
    Pick("*.MNU", false, {key}, status);
    EXPECT_NE(inside, 7) << key;
    EXPECT_EQ(dialogs::HelpTopic(), 7) << key;
  }
}

}  // namespace
