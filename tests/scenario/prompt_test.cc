// The bottom-line value prompt: entry, rejection on the bottom border, Esc, history
// recall and its limit, the new-password form and number fields.
#include "dialogs/prompt.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "common/hooks.h"
#include "common/keycodes.h"
#include "common/text.h"
#include "dialogs/status.h"
#include "dialogs/state.h"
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
using namespace common;

// Attribute expected both in the field and on the bottom border of the prompt window; a rejection
// message is expected at this value plus 128, so 176.
constexpr int PromptColour = 48;
// The byte that stands between two entries of dialogs::EntryHistory; no separator leads or follows
// the list.
const std::string Sep = "\xFE";

// One snapshot of the prompt, taken by Record while a key is being read. Polls[i] shows what the
// first i keys of the script have left on the screen, so Polls[0] is the untouched prompt and
// Polls.back() is the screen just before the last key takes effect.
struct Poll {
  std::string row22, row23, row24;
  int helpContext;
  int centreAttr;  // row 24, column 40: inside any message on the bottom border
  int fieldAttr;   // the field's first column
};
// Global because Record is a plain function with no fixture to write to. SetUp empties it, and a
// test that asks several times goes on appending unless it clears it itself.
std::vector<Poll> Polls;

// Installed as common::StatusHook. Calls with an empty key are skipped, which keeps one snapshot
// for each scripted key; the fixed indices used in the tests depend on that.
void Record(std::string& key) {
  if (key.empty()) return;
  Polls.push_back(Poll{hl::RowText(22), hl::RowText(23), hl::RowText(24), dialogs::HelpTopic(),
                       hl::AttrAt(24, 40), hl::AttrAt(23, 3)});
}

// The field's text as shown (window row 1 from column 3), without trailing blanks.
std::string FieldShown(const Poll& p) {
  const std::string frame = "\xE2\x94\x82 ";  // "│ "
  std::string row = p.row23;
  if (row.compare(0, frame.size(), frame) == 0) row = row.substr(frame.size());
  // Searched from the right, after the left border has been cut off, so this finds the closing
  // border. The comparison works on UTF-8 bytes: the line character takes three of them.
  size_t end = row.rfind("\xE2\x94\x82");
  if (end != std::string::npos) row = row.substr(0, end);
  return RTrim(row);
}

// Gives each test a C: drive on which C:\TEMP and C:\TEMP\OLD.TXT exist and C:\GONE does not, an
// empty history and an empty list of snapshots. The hook and the history are globals, so TearDown
// puts them back for whatever test runs next.
class PromptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetScreen();
    settings::EntryMode = 2;
    dialogs::EntryHistory.clear();
    dialogs::Global.HelpContext = -1;
    common::FilePicker = nullptr;
    fs::create_directories(root + "/TEMP");
    std::ofstream(root + "/TEMP/OLD.TXT") << "old";
    drive.Map('C');
    platform::SelectDrive('C');
    Polls.clear();
    common::StatusHook = Record;
  }
  void TearDown() override {
    common::StatusHook = nullptr;
    dialogs::EntryHistory.clear();
  }
  // Asks with the keys given; returns the value.
  static std::string Ask(const std::string& old, int flags, int width,
                         const std::vector<int>& keys, bool& cancelled) {
    // The whole script is queued first because PromptField returns only when the prompt ends. The
    // keys must therefore include the one that closes it, and ScriptDone then shows that none was
    // left unread.
    for (int k : keys) hl::PushKey(k);
    std::string value = old;
    cancelled = false;
    // value goes in as the old text and comes back as the answer, so after Esc it still holds old.
    dialogs::PromptField(value, "Question", flags, width, cancelled);
    EXPECT_TRUE(hl::ScriptDone());
    EXPECT_EQ(screen::WindowCount, 0);
    return value;
  }
  testsupport::TempDrive drive{"prompt_test"};
  // Initialised from drive, so it has to stay declared after it.
  const std::string root = drive.Root();
};

// Turns text into one key code per character, followed by the keys in after. The unsigned char
// keeps codes above 127 from becoming negative. K("", {KeyCtrlHome}) gives that single key, and
// K("typed", {}) leaves the field open for more keys.
std::vector<int> K(const std::string& typed, std::initializer_list<int> after = {KeyEnter}) {
  std::vector<int> keys;
  for (unsigned char c : typed) keys.push_back(c);
  keys.insert(keys.end(), after);
  return keys;
}

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(PromptTest, QuestionOnTheTopBorderAndTheOldValueInTheField) {
  bool cancelled = true;
  std::string value = Ask("OLD VALUE", 0, 40, {KeyEnter}, cancelled);
  EXPECT_EQ(value, "OLD VALUE");
  EXPECT_FALSE(cancelled);
  // One key in the script, one snapshot.
  ASSERT_EQ(Polls.size(), 1u);
  EXPECT_NE(Polls[0].row22.find(" Question "), std::string::npos);
  EXPECT_EQ(FieldShown(Polls[0]), "OLD VALUE");
  EXPECT_EQ(Polls[0].fieldAttr, PromptColour);
  EXPECT_EQ(Polls[0].helpContext, 6);
  EXPECT_EQ(dialogs::HelpTopic(), -1);  // restored
}

struct EntryCase {
  const char* what;
  std::string old;
  int flags;
  std::vector<int> keys;
  std::string value;
};

// Each row runs in a fresh prompt, and flags decide how the typed text is finished. The list row
// differs from the directory rows only by 128 (182 = 54 + 128) and comes back without a closing
// backslash.
TEST_F(PromptTest, AcceptedValues) {
  const EntryCase cases[] = {
      {"directory gets its backslash", "", 54, K("C:\\TEMP"), "C:\\TEMP\\"},
      {"one backslash is enough", "", 54, K("C:\\TEMP\\"), "C:\\TEMP\\"},
      {"upper-cased", "", 54, K("c:\\temp"), "C:\\TEMP\\"},
      {"a list gets none", "", 182, K("c:\\temp;C:\\"), "C:\\TEMP;C:\\"},
      {"file names lose outer blanks", "", 544, K("  C:\\TEMP\\OLD.TXT  "), "C:\\TEMP\\OLD.TXT"},
      {"a menu name too", "", 2052, K("  MAIN"), "MAIN"},
      {"an empty answer where nothing is required", "OLD", 0, {KeyCtrlHome, KeyEnter}, ""},
      {"an input line keeps its blanks in front", "", 0, K("  a b"), "  a b"},
      {"environment references as typed", "", 24612, K("%user%"), "%USER%"},
  };
  for (const auto& c : cases) {
    bool cancelled = true;
    EXPECT_EQ(Ask(c.old, c.flags, 64, c.keys, cancelled), c.value) << c.what;
    EXPECT_FALSE(cancelled) << c.what;
  }
}

// One prompt is refused twice before it accepts. Ctrl-Home empties the field between the attempts,
// since typing after a rejection edits the refused text instead of replacing it.
TEST_F(PromptTest, ARejectionBlinksOnTheBottomBorderUntilCorrected) {
  bool cancelled = true;
  std::vector<int> keys = K("C:\\GONE");
  keys = Join(keys, K("", {KeyCtrlHome}));
  keys = Join(keys, K("TEMP"));
  keys = Join(keys, K("", {KeyCtrlHome}));
  keys = Join(keys, K("C:\\TEMP"));
  std::string value = Ask("", 54, 64, keys, cancelled);
  EXPECT_EQ(value, "C:\\TEMP\\");
  EXPECT_FALSE(cancelled);

  const std::string missing = " Directory entered does not exist ";
  const std::string drive = " Directory must include drive (ex. C:\\QUADRANT) ";
  // While the first entry is typed: no message.
  EXPECT_EQ(Polls[0].row24.find(missing), std::string::npos);
  // After it: the reason, blinking; the entry stays as typed (with its backslash).
  const Poll& second = Polls[8];
  // "C:\GONE" and Enter are eight keys, 0 to 7, so snapshot 8, taken at the first Ctrl-Home, is
  // the first one after the rejection.
  EXPECT_NE(second.row24.find(missing), std::string::npos);
  EXPECT_EQ(FieldShown(second), "C:\\GONE\\");
  EXPECT_EQ(second.centreAttr, PromptColour + 128);
  EXPECT_EQ(Polls[0].centreAttr, PromptColour);
  // The next reason replaces it.
  const Poll& third = Polls[14];
  // Ctrl-Home is key 8, "TEMP" keys 9 to 12 and Enter key 13, so snapshot 14 is the first after
  // the second rejection.
  EXPECT_NE(third.row24.find(drive), std::string::npos);
  EXPECT_EQ(third.row24.find(missing), std::string::npos);
  EXPECT_EQ(FieldShown(third), "TEMP\\");
}

TEST_F(PromptTest, EditingContinuesAfterARejection) {
  // The cursor stays where it was, and the first key no longer empties the field.
  bool cancelled = true;
  // The refused entry is shown as "C:\TEM\". With the cursor still behind the M, the P completes
  // TEMP; at the end of the field it would give "C:\TEM\P", and as a first key that empties the
  // field just "P".
  std::vector<int> keys = K("C:\\TEM", {KeyEnter, 'P', KeyEnter});
  std::string value = Ask("", 54, 64, keys, cancelled);
  EXPECT_EQ(value, "C:\\TEMP\\");
}

TEST_F(PromptTest, EscKeepsTheOldValue) {
  bool cancelled = false;
  EXPECT_EQ(Ask("C:\\OLD\\", 54, 64, K("C:\\X", {KeyEsc}), cancelled), "C:\\OLD\\");
  EXPECT_TRUE(cancelled);
  // The same holds when Esc follows a rejection: neither the refused text nor the old value enters
  // the history.
  EXPECT_EQ(Ask("C:\\OLD\\", 54, 64, K("C:\\GONE", {KeyEnter, KeyEsc}), cancelled), "C:\\OLD\\");
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(dialogs::EntryHistory, "");
}

TEST_F(PromptTest, ASingleDirectoryCannotBeEmptied) {
  bool cancelled = false;
  // The emptied field is completed to a lone backslash and then refused for lacking a drive, so
  // the prompt stays open and the script needs Esc to end it.
  std::string value = Ask("C:\\TEMP\\", 50, 64, {KeyCtrlHome, KeyEnter, KeyEsc}, cancelled);
  EXPECT_TRUE(cancelled);
  EXPECT_NE(Polls.back().row24.find(" Directory must include drive (ex. C:\\QUADRANT) "),
            std::string::npos);
  EXPECT_EQ(FieldShown(Polls.back()), "\\");
}

TEST_F(PromptTest, OverwritingAFileIsConfirmed) {
  bool cancelled = false;
  // N goes back to the field without a message; Y takes the value.
  std::string value = Ask("", 288, 64, K("C:\\TEMP\\OLD.TXT", {KeyEnter, 'n', KeyEnter, 'y'}),
                          cancelled);
  EXPECT_EQ(value, "C:\\TEMP\\OLD.TXT");
  EXPECT_FALSE(cancelled);
  ASSERT_GE(Polls.size(), 3u);
  // The script ends with Enter, n, Enter, y. Counted from the end, the third snapshot is taken
  // while n answers the question, and the second while Enter is read in the reopened field.
  const Poll& question = Polls[Polls.size() - 3];
  EXPECT_NE(question.row23.find("Overwrite file C:\\TEMP\\OLD.TXT (Y/N/Esc)?"), std::string::npos);
  const Poll& back = Polls[Polls.size() - 2];
  EXPECT_NE(back.row22.find(" Question "), std::string::npos);
  EXPECT_EQ(back.row24.find("Overwrite"), std::string::npos);
}

TEST_F(PromptTest, UpWalksBackThroughTheHistoryAndDownForward) {
  dialogs::EntryHistory = "A" + Sep + "B" + Sep + "C";
  bool cancelled = true;
  int beeps = hl::BeepCount();
  std::string value =
      Ask("", 0, 64, {KeyUp, KeyUp, KeyUp, KeyUp, KeyDown, KeyEnter}, cancelled);
  ASSERT_EQ(Polls.size(), 6u);
  EXPECT_EQ(FieldShown(Polls[1]), "C");
  EXPECT_EQ(FieldShown(Polls[2]), "B");
  EXPECT_EQ(FieldShown(Polls[3]), "A");
  EXPECT_EQ(FieldShown(Polls[4]), "A");  // one more Up beeps and keeps it
  EXPECT_EQ(hl::BeepCount() - beeps, 1);
  EXPECT_EQ(value, "B");
  // B is recorded again although it is already in the list, because only the newest entry, C, is
  // compared.
  EXPECT_EQ(dialogs::EntryHistory, "A" + Sep + "B" + Sep + "C" + Sep + "B");
}

struct RecallCase {
  const char* what;
  std::vector<int> keys;  // before Enter
  std::string value;
  int beeps;
};

// "typed" is entered before the keys of each row, so a key that recalls nothing can be told from
// one that does. Down at the newest entry keeps the position, and the next Up gives B; Down before
// any recall sets no position, and the next Up gives C.
TEST_F(PromptTest, HistoryKeys) {
  const RecallCase cases[] = {
      {"PgUp: the oldest", {KeyPgUp}, "A", 0},
      {"PgDn: the newest", {KeyPgDn}, "C", 0},
      {"PgUp then Down", {KeyPgUp, KeyDown}, "B", 0},
      {"Down at the newest beeps", {KeyPgDn, KeyDown}, "C", 1},
      {"and Up from there", {KeyPgDn, KeyDown, KeyUp}, "B", 1},
      {"Down first beeps and keeps the field", {KeyDown}, "typed", 1},
      {"Up after it still brings the newest", {KeyDown, KeyUp}, "C", 1},
      {"a recalled entry is edited afresh", {KeyUp, 'x'}, "x", 0},
  };
  for (const auto& c : cases) {
    // Set again for each row, since the answer accepted in the row before may have been appended.
    dialogs::EntryHistory = "A" + Sep + "B" + Sep + "C";
    int beeps = hl::BeepCount();
    bool cancelled = true;
    std::vector<int> keys = K("typed", {});
    keys = Join(keys, c.keys);
    keys.push_back(KeyEnter);
    EXPECT_EQ(Ask("", 0, 64, keys, cancelled), c.value) << c.what;
    EXPECT_EQ(hl::BeepCount() - beeps, c.beeps) << c.what;
  }
}

TEST_F(PromptTest, ARecalledEntryIsCutToTheFieldsLength) {
  // Answers to wider questions recalled into an 8-character field: only 8 characters come in.
  struct CutCase {
    std::vector<int> keys;
    std::string value;
  } cases[] = {
      {{KeyUp, KeyEnter}, "ABCDEFGH"},
      {{KeyPgUp, KeyEnter}, "C:\\MENUS"},
      {{KeyUp, KeyUp, KeyDown, KeyEnter}, "ABCDEFGH"},
  };
  for (const auto& c : cases) {
    // The newest entry has 10 characters and the oldest 13; cut to 8 they are "ABCDEFGH" and
    // "C:\MENUS". The Up, Up, Down row checks the cut when an entry is reached going forward.
    dialogs::EntryHistory = "C:\\MENUS\\MAIN" + Sep + "ABCDEFGHIJ";
    Polls.clear();
    bool cancelled = true;
    EXPECT_EQ(Ask("", 0, 8, c.keys, cancelled), c.value);
    EXPECT_EQ(FieldShown(Polls.back()), c.value);
  }
}

TEST_F(PromptTest, AnEmptyHistoryBeeps) {
  bool cancelled = true;
  int beeps = hl::BeepCount();
  EXPECT_EQ(Ask("v", 0, 64, {KeyUp, KeyPgUp, KeyDown, KeyPgDn, KeyEnter}, cancelled), "v");
  EXPECT_EQ(hl::BeepCount() - beeps, 4);
  // The first entry is stored without a separator.
  EXPECT_EQ(dialogs::EntryHistory, "v");
}

TEST_F(PromptTest, HistoryRecordsEachNewAnswerOnce) {
  bool cancelled = true;
  Ask("", 0, 64, K("one"), cancelled);
  Ask("", 0, 64, K("one"), cancelled);
  Ask("", 0, 64, K("  two  "), cancelled);
  Ask("", 0, 64, K("two"), cancelled);
  Ask("", 0, 64, K("   "), cancelled);
  Ask("", 0, 64, K("one"), cancelled);
  // Six answers leave three entries: a repeat of the newest is skipped, "  two  " is stored
  // without its outer blanks and so matches the later "two", and a blank answer is not stored. The
  // last "one" counts as new because "two" came between.
  EXPECT_EQ(dialogs::EntryHistory, "one" + Sep + "two" + Sep + "one");
  // A rejected or abandoned entry is not recorded.
  Ask("", 54, 64, K("C:\\GONE", {KeyEnter, KeyEsc}), cancelled);
  EXPECT_EQ(dialogs::EntryHistory, "one" + Sep + "two" + Sep + "one");
  // An accepted one is, in its final form.
  Ask("", 54, 64, K("c:\\temp"), cancelled);
  EXPECT_EQ(dialogs::EntryHistory, "one" + Sep + "two" + Sep + "one" + Sep + "C:\\TEMP\\");
}

TEST_F(PromptTest, HistoryKeepsAtMost500CharactersDroppingTheOldest) {
  std::string history;
  for (char c : std::string("abcde")) {
    if (!history.empty()) history += Sep;
    history += std::string(99, c);
  }
  // Five entries of 99 characters and four separators: 495 + 4 = 499.
  ASSERT_EQ(history.size(), 499u);
  dialogs::EntryHistory = history;
  bool cancelled = true;
  Ask("", 0, 64, K("F"), cancelled);  // 501 characters: the oldest goes
  // Dropping the first 100 characters removes the a entry together with its separator, which
  // leaves 401.
  std::string expected = history.substr(100) + Sep + "F";
  EXPECT_EQ(dialogs::EntryHistory, expected);
  EXPECT_LE(dialogs::EntryHistory.size(), 500u);
  Ask("", 0, 255, K(std::string(200, 'G')), cancelled);
  // 401 + 1 + 200 = 602. Without the b entry it is still 502, so the c entry has to go as well,
  // which leaves 402: one new answer can push out several old ones.
  expected = expected.substr(200) + Sep + std::string(200, 'G');
  EXPECT_EQ(dialogs::EntryHistory, expected);
  EXPECT_NE(dialogs::EntryHistory[0], Sep[0]);
  EXPECT_LE(dialogs::EntryHistory.size(), 500u);
  // The oldest entry left is whole.
  EXPECT_EQ(dialogs::EntryHistory.substr(0, 100), std::string(99, 'd') + Sep);
}

TEST_F(PromptTest, TheNewPasswordFormIsMaskedAndNotRecorded) {
  dialogs::EntryHistory = "A";
  bool cancelled = true;
  int chirps = hl::ChirpCount();
  std::string value =
      Ask("", 32 | dialogs::FieldConcealed, 8, K("secret", {KeyUp, KeyEnter}), cancelled);
  EXPECT_EQ(value, "SECRET");
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(hl::ChirpCount() - chirps, 1);  // Up is no key here
  EXPECT_EQ(dialogs::EntryHistory, "A");
  // One dash for each of the six letters; the refused Up added nothing.
  EXPECT_EQ(FieldShown(Polls.back()), "------");
  for (const auto& p : Polls) {
    EXPECT_EQ(p.row23.find("secret"), std::string::npos);
    EXPECT_EQ(p.row23.find("SECRET"), std::string::npos);
  }
}

// Calls EditNumberField directly, so each row queues its own keys. With flags 13 a refused number
// keeps the prompt open: 17 is turned down and 31 then accepted, while an emptied field is refused
// until Esc leaves the 30 in place. With flags 0, text that is no number is accepted as 0.
TEST_F(PromptTest, NumberFields) {
  struct NumberCase {
    const char* what;
    int number;
    int flags;
    std::vector<int> keys;
    int result;
    bool cancelled;
  } cases[] = {
      {"seconds", 180, 0, K("60"), 60, false},
      {"zero", 180, 0, K("0"), 0, false},
      {"no number reads as 0", 180, 0, K("abc"), 0, false},
      {"Esc keeps it", 180, 0, K("60", {KeyEsc}), 180, true},
      {"kept as it was", 7, 0, {KeyEnter}, 7, false},
      {"a colour off the chart, then one on it", 30, 13,
       Join(K("17"), K("", {KeyCtrlHome, '3', '1', KeyEnter})), 31, false},
      {"no colour is no answer", 30, 13, {KeyCtrlHome, KeyEnter, KeyEsc}, 30, true},
  };
  for (auto& c : cases) {
    for (int k : c.keys) hl::PushKey(k);
    // Starts as the opposite of what is expected, so the check passes only if the call really sets
    // it.
    bool cancelled = !c.cancelled;
    int number = c.number;
    dialogs::EditNumberField(number, "Enter new number", c.flags, 3, cancelled);
    EXPECT_EQ(number, c.result) << c.what;
    EXPECT_EQ(cancelled, c.cancelled) << c.what;
    EXPECT_TRUE(hl::ScriptDone()) << c.what;
  }
  // The number is offered as digits, at most width of them typed.
  Polls.clear();
  // The 1 replaces the offered 5, and the 4 no longer fits into a width of 3, so 123 remains.
  hl::PushKeys("1234\r");
  int number = 5;
  bool cancelled = false;
  dialogs::EditNumberField(number, "Enter new number", 0, 3, cancelled);
  EXPECT_EQ(number, 123);
}

}  // namespace
