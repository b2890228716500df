// The help viewer: which topic each screen opens, how a topic is drawn, and that
// the screen comes back as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "common/hooks.h"
#include "common/cp437.h"
#include "common/keycodes.h"
#include "common/markers.h"
#include "dialogs/state.h"
#include "dialogs/status.h"
#include "help/helptext.h"
#include "help/state.h"
#include "menus/state.h"
#include "platform/headless.h"
#include "platform/video.h"
#include "screen/state.h"
#include "screen/windows.h"
#include "settings/setup.h"
#include "support/harness.h"
#include "support/state.h"
#include "support/tempdrive.h"

namespace {

using namespace common;
using harness::ScreenHas;
namespace hl = platform::headless;

// Compiles the help source from the source tree, which it finds from the path this file was
// compiled under: everything before the last "/tests/scenario/" is taken as the root. An error in
// the help text fails the calling test, but the function still returns the bytes it has.
std::string ShippedHelp() {
  std::string here = __FILE__;
  std::ifstream in(here.substr(0, here.rfind("/tests/scenario/")) + "/data/help/quadrant.txt");
  std::ostringstream source;
  source << in.rdbuf();
  std::string bytes;
  std::vector<std::string> errors;
  EXPECT_TRUE(help::CompileHelpText(source.str(), "quadrant.txt", bytes, errors));
  return bytes;
}

// The topic the list's bar is on (0 when the list is not on the screen), read
// from the screen: topic t stands on row t + 1 of the left window.
int TopicShown() {
  // Two things must hold on a row: a frame character in column 1 (the three bytes of "│") and the
  // colour of the help bar in column 3. Other windows seldom meet both, so 0 tells that the help
  // is not open.
  for (int t = 1; t <= help::HelpTopicCount; ++t)
    if (harness::Row(t + 1).substr(0, 3) == "\xE2\x94\x82" &&
        harness::Attr(t + 1, 3) == settings::Colours[settings::HelpBar])
      return t;
  return 0;
}

// Rows 1..24: all but the bottom line, whose clock moves on.
std::string Above25() {
  // Rows are separated by newlines, so cutting at the last one takes off row 25.
  std::string s = hl::ScreenText();
  return s.substr(0, s.rfind('\n'));
}

std::string TopicTitleShown() {
  int t = TopicShown();
  if (t == 0) return "";
  std::string row = harness::Row(t + 1);
  // The list's inside: the 22 characters after the frame's "│" (3 bytes).
  std::string inside = row.substr(3, 22);
  size_t first = inside.find_first_not_of(' '), last = inside.find_last_not_of(' ');
  // A blank row has no first character to start from, hence the test before the substring is
  // taken.
  return first == std::string::npos ? "" : inside.substr(first, last - first + 1);
}

// The menu gives its selections the letters A, B and C in order, whatever their titles. So key a
// opens the prompt of Ask, b asks for the password of Locked, and C is the entry whose sub-menu
// does not exist.
const char* const MainMenu = R"(type: alpha
title: Main
selection: Ask
prompt: File to show?
command: cat %0
selection: Locked
password: SECRET
command: true
selection: Missing sub
submenu: NOSUCH
)";

// A screen reached through the whole program, the help context it sets while it
// waits, and the topic F1 opens there. A screen that forgets its context fails its
// row. A new screen is one more row.
struct ScreenCase {
  // Shown with a failure, to tell which row it was.
  const char* name;
  std::vector<std::string> args;
  std::vector<int> keys;  // from the first menu to the screen
  int context;
  const char* topic;
  // Runs after the menu and the help file are written and before the program starts, for screens
  // that need further files.
  std::function<void(harness::Installation&)> prepare = nullptr;
};

// One programmable key is enough for the keys list to have something to show.
void WithKeys(harness::Installation& install) {
  install.WriteMenu("QUADRANT.KYS", "key: Alt-C Calendar\nmode: shell\ncommand: cal\n");
}

// Lets the program start as if it came back from a command, with the keys list as its first
// screen. The restart file is put together from a head, twelve empty lines, the line naming the
// menu and the tail that belongs to the session; the row's arguments make the program read it.
void KeysListOnReentry(harness::Installation& install) {
  WithKeys(install);
  std::string restart = "-1,3\r\n";
  for (int i = 0; i < 12; ++i) restart += "\r\n";
  restart += "\"MAIN\",1,\"\"\r\n";
  harness::HandSession session = harness::MakeSession();
  install.WriteFile(session.restartFile, restart + session.tail);
}

// The mark is a single CP437 byte, while the program's arguments are given as UTF-8.
std::string RestartWord() { return Cp437ToUtf8(std::string(1, RestartMark)); }

// The table of scan codes is indexed by the letter's place in the alphabet, 25 for Z. Adding 255
// puts the key above all plain characters.
const int AltZ = 255 + LetterScanCodes['Z' - 'A'];

// Typed text and single keys in order, as the key script takes them.
std::vector<int> Keys(const std::string& typed, std::vector<int> then = {},
                      const std::string& more = "") {
  std::vector<int> keys;
  // A tab in the typed text stands for KeyTab, which keeps the long walks from field to field
  // short. The characters of the third argument are passed on as they are.
  for (unsigned char c : typed) keys.push_back(c == '\t' ? KeyTab : c);
  keys.insert(keys.end(), then.begin(), then.end());
  for (unsigned char c : more) keys.push_back(c);
  return keys;
}

// Each row runs the whole program, goes to one screen and opens and closes the help there. The two
// keys-list rows expect context 1 like a menu, yet another topic, because the viewer replaces
// context 1 while the keys list is shown.
TEST(HelpContexts, EachScreenOpensItsTopic) {
  const ScreenCase cases[] = {
      {"menu", {}, {}, 1, "Using menus"},
      {"input prompt", {}, {'a'}, 6, "Input prompts"},
      {"message window", {}, {AltZ}, 7, "Messages, status"},
      {"selection password", {}, {'b'}, 1, "Using menus"},
      {"exit question", {}, {KeyEsc}, 1, "Using menus"},
      {"keys list", {"/K", RestartWord()}, {}, 1, "Programmable keys", KeysListOnReentry},
      {"keys list from the system menu", {}, Keys("/k"), 1, "Programmable keys", WithKeys},
      {"system menu", {}, Keys("/"), 5, "System menu"},
      {"Run prompt", {}, Keys("/r"), 6, "Input prompts"},
      {"Add: after or before", {}, Keys("/a"), 8, "Adding selections"},
      {"Add: the selection editor", {}, Keys("/a\r"), 9, "Selection editor"},
      {"Update: the selection editor", {}, Keys("/u"), 9, "Selection editor"},
      {"execution mode", {}, Keys("/u\t\t\t\t\t"), 10, "Batch commands"},
      {"batch commands", {}, Keys("/u\t\t\t\t\t\t"), 10, "Batch commands"},
      {"send prompt", {}, Keys("/u\t\t\t\t\t\t", {KeyCtrlS}), 6, "Input prompts"},
      {"receive picker", {}, Keys("/u\t\t\t\t\t\t", {KeyCtrlR}, "*.MNU\r"), 20,
       "File picker"},
      {"sub-menu pattern: Choose Menu", {}, Keys("/u\t\tMA*\t"), 20, "File picker"},
      {"new sub-menu: its properties", {}, Keys("/u\t\tNEWSUB\t"), 15, "Menu properties"},
      {"description required", {}, Keys("/a\r\t"), 7, "Messages, status"},
      {"Delete", {}, Keys("/d"), 12, "Deleting"},
      {"Copy: locating", {}, Keys("/c"), 13, "Copying"},
      {"Copy: after, before or replace", {}, Keys("/c/"), 13, "Copying"},
      {"Transfer: locating", {}, Keys("/t"), 14, "Transferring"},
      {"Menu: properties", {}, Keys("/m"), 15, "Menu properties"},
      {"setup menu", {}, Keys("/s"), 17, "Setup menu"},
      {"directories", {}, Keys("/sd"), 18, "Directories"},
      {"a directory's prompt", {}, Keys("/sd\r"), 6, "Input prompts"},
      {"colour categories", {}, Keys("/sc"), 19, "Colors"},
      {"five colours of a category", {}, Keys("/sc\r"), 19, "Colors"},
      {"colour chart", {}, Keys("/sc\r\r"), 6, "Input prompts"},
      {"passwords menu", {}, Keys("/sp"), 11, "Passwords"},
      {"new password", {}, Keys("/sp\r"), 6, "Input prompts"},
      {"main menu name", {}, Keys("/sm"), 6, "Input prompts"},
  };
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new installation for each row, so that nothing a screen writes or changes reaches the next
    // one.
    harness::Installation install;
    install.WriteMenu("MAIN.MNU", MainMenu);
    install.WriteFile("QUADRANT.HLP", ShippedHelp());
    if (c.prepare) c.prepare(install);
    for (int key : c.keys) hl::PushKey(key);
    // A value no row expects: if the script never gets as far as the check, the comparison fails.
    int context = -2;
    std::string shown, back;
    std::string before;
    // Called when the script reaches it, with the screen under test waiting for a key. The calls
    // hold references to variables of this round of the loop, so the script must be used up before
    // the round ends.
    hl::PushCall([&] {
      context = dialogs::HelpTopic();
      before = Above25();
      // Adds the picture of the screen that was really reached, as a wrong key in the row shows up
      // here first.
      if (context != c.context) ADD_FAILURE() << hl::ScreenText();
    });
    hl::PushKey(KeyF1);
    // The pause lets the viewer finish drawing and wait before the title is read; the second one
    // does the same for the screen that comes back.
    hl::PushPause(1);
    hl::PushCall([&] { shown = TopicTitleShown(); });
    hl::PushKey(KeyEsc);
    hl::PushPause(1);
    hl::PushCall([&] { back = Above25(); });
    EXPECT_EQ(harness::RunProgram(c.args), -1);
    EXPECT_EQ(context, c.context);
    EXPECT_EQ(shown, c.topic);
    // Compared inside EXPECT_TRUE, so a failure prints this one sentence and not two full screens.
    EXPECT_TRUE(back == before) << "the screen after Esc differs";
  }
}

// The list that waited under the help goes on with its own items and layout, not
// the help's 22 topics: a key typed next is looked up among its own entries only.
TEST(HelpContexts, ListsGoOnAfterTheHelp) {
  harness::Installation install;
  install.WriteMenu("MAIN.MNU", MainMenu);
  install.WriteFile("QUADRANT.HLP", ShippedHelp());
  // All false at first, so a check the script does not reach counts as failed.
  bool commands = false, shelling = false, lastSelection = false;
  // The same way as to the execution mode in the table above: system menu, Update, then five Tabs.
  for (int key : Keys("/u\t\t\t\t\t")) hl::PushKey(key);
  // Tab must leave the list for the batch commands, whose line and column display then appears.
  for (int key : {KeyF1, KeyEsc, KeyTab}) hl::PushKey(key);
  hl::PushCall([&] { commands = ScreenHas("Line 1   Column 1"); });
  // Back in the execution mode the help is opened once more. End has to find the last entry of
  // this list; with the help's count of items left behind, it would look for a 22nd.
  for (int key : {KeyShiftTab, KeyF1, KeyEsc, KeyEnd}) hl::PushKey(key);
  hl::PushCall([&] {
    int row = 0, col = 0;
    // The position is valid only if Locate found the text, so the colour has to be tested second.
    shelling = harness::Locate("Shelling (faster)", row, col) &&
               harness::Attr(row, col) == settings::Colours[settings::SelectionUpdateBar];
  });
  // Out of the editor and back to the menu, where the help is opened a third time and End must
  // stop on C, the last selection.
  for (int key : {KeyF10, KeyEsc, KeyF1, KeyEsc, KeyEnd}) hl::PushKey(key);
  hl::PushCall([&] { lastSelection = harness::BarOn("C Missing sub"); });
  EXPECT_EQ(harness::RunProgram(), -1);
  EXPECT_TRUE(commands);
  EXPECT_TRUE(shelling);
  EXPECT_TRUE(lastSelection);
}

TEST(HelpContexts, ShippedTopicsMatchTheContextNumbers) {
  help::HelpTables t;
  // Has to hold before the titles are looked at, since a file that fails to parse has no titles
  // worth comparing.
  ASSERT_EQ(help::ParseHelpFile(ShippedHelp(), t), help::HelpFileFault::Sound);
  // The context numbers that screens set are used directly as topic numbers, so a topic moved
  // within the shipped text would open in the wrong place. Numbers 2, 3, 4, 21 and 22 are not
  // listed.
  const std::pair<int, const char*> topics[] = {
      {1, "Using menus"},      {5, "System menu"},         {6, "Input prompts"},
      {7, "Messages, status"}, {8, "Adding selections"},   {9, "Selection editor"},
      {10, "Batch commands"},  {12, "Deleting"},           {13, "Copying"},
      {14, "Transferring"},    {15, "Menu properties"},    {16, "Programmable keys"},
      {17, "Setup menu"},      {18, "Directories"},         {11, "Passwords"},
      {19, "Colors"},          {20, "File picker"},
  };
  for (const auto& [number, title] : topics) EXPECT_EQ(t.Topics[number], title) << number;
}

// A help file of the test's own: topic t titled "Topic t" (two digits), with the
// rows given for it, each row one line record at column 1.
std::string LineRecord(int columnByte, int row, const std::string& text) {
  // A record is a length byte, the column, the row and the text. The length counts all but itself:
  // LineRecord(1, 2, "short") gives 7, 1, 2 and the five letters. The column byte also carries the
  // highlight in its top bit.
  std::string r = std::string(1, static_cast<char>(columnByte)) + static_cast<char>(row) + text;
  return std::string(1, static_cast<char>(r.size())) + r;
}

// Builds the file in two parts. First comes a table with an entry for each topic: title length,
// number of records and title. Then the records of all topics follow without a break, so only the
// counts tell where one topic ends. The titles are eight characters long, which makes each entry
// 10 bytes and the table 220.
std::string HelpFile(const std::vector<std::vector<std::string>>& records) {
  std::string table, lines;
  for (int t = 1; t <= help::HelpTopicCount; ++t) {
    std::string title = "Topic " + std::string(t < 10 ? "0" : "") + std::to_string(t);
    const std::vector<std::string> none;
    // Topics beyond those given get no records but still need their entry in the table.
    const auto& mine = t <= static_cast<int>(records.size()) ? records[t - 1] : none;
    table += static_cast<char>(title.size());
    // The count is a single byte, so a topic can have 255 records at most.
    table += static_cast<char>(mine.size());
    table += title;
    for (const std::string& r : mine) lines += r;
  }
  return table + lines;
}

// Fills each cell of the text window, so that a row left over from another topic or not yet drawn
// is easy to tell.
std::vector<std::string> FullRows(char letter) {
  std::vector<std::string> rows;
  for (int r = 1; r <= help::HelpRows; ++r)
    rows.push_back(LineRecord(1, r, std::string(help::HelpColumns, letter)));
  return rows;
}

// Text window row r (1..22): the 54 characters inside its frame.
std::string TextRow(int r) {
  // Reads the character codes straight from the screen cells. One byte is one column here, unlike
  // in the UTF-8 rows of the harness, so tests can index the result by column.
  std::string s;
  for (int c = 26; c < 26 + help::HelpColumns; ++c)
    s += static_cast<char>(platform::CellAt(r + 1, c).ch);
  return s;
}

class Viewer : public ::testing::Test {
 protected:
  // Gives each test an unread help file, an empty drive C and a known screen. No window is open,
  // and context 1 makes topic 1 the first one unless a test changes it.
  void SetUp() override {
    testsupport::ResetScreen();
    testsupport::FreshSetup();
    drive.Map('C');
    settings::SystemDir = "C:\\";
    settings::ScreenSave = 0;
    // Forgets a help file loaded by an earlier test; the viewer would go on using it otherwise.
    help::Global = {};
    menus::Path.SetKeysShown(false);
    screen::PendingKeys.clear();
    dialogs::Global.HelpContext = 1;
    // Each row gets a letter of its own, from b on row 1 to z on row 25, so a row restored wrongly
    // or in another place shows in the comparison.
    for (int r = 1; r <= 25; ++r)
      screen::WriteAt(r, 1, std::string(80, static_cast<char>('a' + r % 26)), 0x17);
  }
  void WriteHelp(const std::string& bytes) {
    // Written by the host's path, while the viewer finds the same file as C:\QUADRANT.HLP through
    // the mapped drive.
    testsupport::WriteHost(drive.Root() + "/QUADRANT.HLP", bytes);
  }
  testsupport::TempDrive drive{"help"};
};

TEST_F(Viewer, ContextChoosesTheFirstTopic) {
  WriteHelp(HelpFile({}));
  // Contexts outside 1 to 22 open topic 1. The keys list turns context 1 into topic 16 but leaves
  // others alone, as the row with 6 shows: a prompt opened over the list keeps its own topic.
  const struct {
    int context;
    bool keysList;
    int topic;
  } cases[] = {{0, false, 1}, {23, false, 1}, {-5, false, 1}, {5, false, 5}, {22, false, 22},
               {1, true, 16}, {6, true, 6},   {1, false, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.context);
    dialogs::Global.HelpContext = c.context;
    menus::Path.SetKeysShown(c.keysList);
    int shown = 0;
    hl::PushCall([&] { shown = TopicShown(); });
    hl::PushKey(KeyEsc);
    help::HelpViewer();
    EXPECT_EQ(shown, c.topic);
    EXPECT_EQ(dialogs::HelpTopic(), c.context);  // back as it was
  }
}

TEST_F(Viewer, HighlightedRecordAtItsColumnAndRow) {
  // 0x85 is column 5 with the top bit set for the highlight, 0x02 is plain column 2. Both records
  // go to row 3 and the right-hand one comes first, so drawing the second must not wipe it out.
  WriteHelp(HelpFile({{LineRecord(0x85, 3, "bright"), LineRecord(0x02, 3, "n")}}));
  int bright = -1, plain = -1;
  std::string row3;
  // The check runs once the topic is drawn and the list waits.
  hl::PushPause(1);
  hl::PushCall([&] {
    row3 = TextRow(3);
    // The frame takes screen row 1 and column 25, so the window's own rows and columns are added
    // to these.
    bright = hl::AttrAt(1 + 3, 25 + 5);  // the window's row 3, column 5
    plain = hl::AttrAt(1 + 3, 25 + 2);
  });
  hl::PushKey(KeyEsc);
  help::HelpViewer();
  EXPECT_EQ(row3, " n  bright" + std::string(help::HelpColumns - 10, ' '));
  EXPECT_EQ(bright, settings::Colours[settings::HelpTitle]);
  EXPECT_EQ(plain, settings::Colours[settings::HelpWindow]);
}

TEST_F(Viewer, RowsAShortTopicLeavesAreBlank) {
  // Topic 1 fills all rows and topic 2 has just one, on row 2. Whatever else is visible after the
  // change must have been blanked.
  WriteHelp(HelpFile({FullRows('A'), {LineRecord(1, 2, "short")}}));
  std::vector<std::string> rows;
  // Topic 1 has to be drawn to the end before Down is read. A key that is already waiting would
  // stop the drawing early, and little would be left to blank.
  hl::PushPause(1);
  hl::PushKey(KeyDown);
  hl::PushPause(1);
  hl::PushCall([&] {
    for (int r = 1; r <= help::HelpRows; ++r) rows.push_back(TextRow(r));
  });
  hl::PushKey(KeyEsc);
  help::HelpViewer();
  ASSERT_EQ(rows.size(), static_cast<size_t>(help::HelpRows));
  const std::string blank(help::HelpColumns, ' ');
  EXPECT_EQ(rows[0], blank);
  EXPECT_EQ(rows[1], "short" + std::string(help::HelpColumns - 5, ' '));
  for (int r = 3; r <= help::HelpRows; ++r) EXPECT_EQ(rows[r - 1], blank) << r;
}

TEST_F(Viewer, HoldingDownSkipsThroughTopics) {
  WriteHelp(HelpFile({FullRows('A'), FullRows('B'), FullRows('C'), FullRows('D')}));
  // Three Downs queued at once: topics 1 and 2 stop after their first row; the check
  // runs right after topic 3's first row.
  std::string row1, row2;
  int topic = 0;
  // No pause here on purpose: the waiting keys are what cuts the drawing short. From topic 1 the
  // bar goes to 2 and then 3, whose rows are filled with C.
  hl::PushKey(KeyDown);
  hl::PushKey(KeyDown);
  hl::PushCall([&] {
    row1 = TextRow(1);
    row2 = TextRow(2);
    topic = TopicShown();
  });
  hl::PushKey(KeyEsc);
  help::HelpViewer();
  EXPECT_EQ(topic, 3);
  EXPECT_EQ(row1, std::string(help::HelpColumns, 'C'));
  EXPECT_EQ(row2, std::string(help::HelpColumns, ' '));  // no topic got to row 2
}

TEST_F(Viewer, KeysInTheList) {
  WriteHelp(HelpFile({}));
  // Starts away from topic 1, so that the move made by F1 can be seen.
  dialogs::Global.HelpContext = 9;
  int afterF1 = 0, afterLetter = 0;
  int beeps = hl::BeepCount();
  // Inside the viewer F1 goes to topic 1 and does not open a second help.
  hl::PushKey(KeyF1);
  hl::PushPause(1);
  hl::PushCall([&] { afterF1 = TopicShown(); });
  // Finds nothing and beeps, which accounts for the single beep expected below. The t after it
  // matches a title without regard to case, and End then goes to topic 22.
  hl::PushKeys("z");  // no topic starts with z
  hl::PushKeys("t");  // the first "Topic ..."
  hl::PushKey(KeyEnd);
  hl::PushPause(1);
  hl::PushCall([&] { afterLetter = TopicShown(); });
  hl::PushKey(KeyEsc);
  help::HelpViewer();
  EXPECT_EQ(afterF1, 1);
  EXPECT_EQ(afterLetter, 22);
  EXPECT_EQ(hl::BeepCount(), beeps + 1);
}

TEST_F(Viewer, EscGivesBackTheScreenAndTheCursor) {
  WriteHelp(HelpFile({FullRows('A')}));
  // Gives the cursor a visible state and a place of its own, to be compared after the viewer has
  // hidden it.
  screen::PlaceCursor(7, 9, 1, 6, 7);
  std::string before = Above25();
  int levels = screen::ChoiceLevelCount;
  // The text comparison says nothing about colours, so the attributes of rows 1 to 24 are kept as
  // well.
  std::vector<int> attrs;
  for (int r = 1; r <= 24; ++r)
    for (int c = 1; c <= 80; ++c) attrs.push_back(hl::AttrAt(r, c));
  bool hidden = false;
  hl::PushCall([&] { hidden = !hl::CursorVisible(); });
  hl::PushKey(KeyEsc);
  help::HelpViewer();
  EXPECT_TRUE(hidden);
  EXPECT_TRUE(Above25() == before);
  std::vector<int> after;
  for (int r = 1; r <= 24; ++r)
    for (int c = 1; c <= 80; ++c) after.push_back(hl::AttrAt(r, c));
  EXPECT_EQ(after, attrs);
  EXPECT_EQ(screen::WindowCount, 0);
  // The list must give back its level of choices as well as its window, or each help call would
  // use up one more.
  EXPECT_EQ(screen::ChoiceLevelCount, levels);
  EXPECT_TRUE(hl::CursorVisible());
  EXPECT_EQ(hl::CursorRow(), 7);
  EXPECT_EQ(hl::CursorCol(), 9);
}

TEST_F(Viewer, MissingFileShowsMessage900AndGoesOn) {
  std::string message;
  // Read while the message waits for a key; the x after it closes the message.
  hl::PushCall([&] { message = harness::Row(23); });
  hl::PushKeys("x");
  std::string before = Above25();
  help::HelpViewer();
  EXPECT_NE(message.find("Could not find help file (QUADRANT.HLP) in C:\\"), std::string::npos)
      << message;
  EXPECT_TRUE(Above25() == before);
  EXPECT_EQ(screen::WindowCount, 0);
  // A failed attempt must not count as loaded, as there are no topics to show.
  EXPECT_FALSE(help::HelpLoaded);
  EXPECT_EQ(dialogs::HelpTopic(), 1);
  EXPECT_TRUE(hl::ScriptDone());
}

TEST_F(Viewer, F1AtMessage900OpensNoFurtherHelp) {
  // The message's own help context would call the viewer again, window over window.
  dialogs::InstallStatusLine();
  int windows = 0;
  for (int i = 0; i < 10; ++i) hl::PushKey(KeyF1);
  hl::PushCall([&] { windows = screen::WindowCount; });
  hl::PushKeys("x");
  help::HelpViewer();
  // The message window alone, however often F1 was pressed.
  EXPECT_EQ(windows, 1);
  EXPECT_EQ(screen::WindowCount, 0);
  EXPECT_TRUE(hl::ScriptDone());
  // Viewer has no TearDown of its own, so the hook is taken out here before the next test runs.
  common::StatusHook = nullptr;
}

// The file name exists but opening or reading it fails; the outcome has to be the same message and
// the same clean-up as for a missing file.
TEST_F(Viewer, UnreadableFileIsAsMissing) {
  // A directory where the file should be: it cannot be read as a file.
  testsupport::WriteHost(drive.Root() + "/QUADRANT.HLP/inside", "x");
  bool shown = false;
  hl::PushCall([&] { shown = harness::ScreenHas("Message number 900"); });
  hl::PushKeys("x");
  help::HelpViewer();
  EXPECT_TRUE(shown);
  EXPECT_FALSE(help::HelpLoaded);
  EXPECT_EQ(screen::WindowCount, 0);
}

TEST_F(Viewer, FileIsReadOncePerRun) {
  WriteHelp(HelpFile({{LineRecord(1, 1, "first")}}));
  hl::PushKey(KeyEsc);
  help::HelpViewer();
  // Replaces the file between two calls. The second viewer still shows "first", because the topics
  // are kept in memory after the first reading.
  WriteHelp(HelpFile({{LineRecord(1, 1, "second")}}));
  std::string row;
  hl::PushPause(1);
  hl::PushCall([&] { row = TextRow(1); });
  hl::PushKey(KeyEsc);
  help::HelpViewer();
  EXPECT_EQ(row.substr(0, 6), "first ");
}

TEST_F(Viewer, DamagedFilesStayInsideTheWindow) {
  std::string full = HelpFile({FullRows('A')});
  // In the first case the records miss the window of 22 rows and 54 columns on each side, and the
  // last has a column byte but no row. Taking 100 bytes off the full file removes the last record
  // of 57 bytes and part of the one before. The 44 zero bytes are 22 table entries without title
  // or lines, and 40 bytes hold just four whole entries of the table.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"rows and columns out of range",
       HelpFile({{LineRecord(1, 0, "row 0"), LineRecord(1, 23, "row 23"), LineRecord(0, 2, "col 0"),
                  LineRecord(0x80 | 60, 3, "col 60"), LineRecord(50, 4, "cut after five"),
                  LineRecord(1, 255, "row 255"), std::string("\x01\x05", 2)}})},
      {"too many lines", HelpFile({std::vector<std::string>(255, LineRecord(1, 1, "x")),
                                   std::vector<std::string>(255, LineRecord(1, 1, "y")),
                                   std::vector<std::string>(255, LineRecord(1, 1, "z"))})},
      {"shorter than announced", full.substr(0, full.size() - 100)},
      {"zero titles", std::string(44, '\0')},
      {"empty", ""},
      {"table cut short", full.substr(0, 40)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Needed in each round, since the file is otherwise read only once and later cases would be
    // shown the first one's topics.
    help::Global = {};
    WriteHelp(c.bytes);
    std::string outside, row4;
    hl::PushPause(1);
    hl::PushCall([&] {
      outside = harness::Row(1).substr(0, 3) + harness::Row(24) + harness::Row(25);
      for (int r = 1; r <= 24; ++r) outside += harness::Row(r).substr(harness::Row(r).size() - 3);
      row4 = TextRow(4);
    });
    // More Downs than there are topics, so every topic of a damaged file is visited and the keys
    // go on past the end of the list.
    for (int i = 0; i < 30; ++i) hl::PushKey(KeyDown);
    hl::PushKey(KeyEsc);
    // The keys are only queued so far, so this is still the screen before the viewer opens.
    std::string before = Above25();
    help::HelpViewer();
    EXPECT_TRUE(Above25() == before);
    EXPECT_TRUE(hl::ScriptDone());
    EXPECT_EQ(outside.substr(0, 3), "\xE2\x94\x8C");  // the frames are whole
    if (std::string(c.name) == "rows and columns out of range") {
      // The text starts in column 50 of 54, which leaves room for five characters: "cut a" stays
      // and the rest is dropped at the frame.
      EXPECT_EQ(row4.substr(49), "cut a");
    }
  }
}

}  // namespace
