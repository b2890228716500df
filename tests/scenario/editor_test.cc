// The one-line field editor on the headless screen: editing keys, insert and
// overwrite, the character rules, concealed entry, resuming, the Ins/Ovr indicator
// and the cursor shape.
#include "screen/editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/hooks.h"
#include "common/keycodes.h"
#include "dialogs/status.h"
#include "dialogs/state.h"
#include "platform/headless.h"
#include "screen/keyboard.h"
#include "screen/windows.h"
#include "screen/state.h"
#include "startup/setup.h"
#include "support/state.h"

namespace {

namespace hl = platform::headless;
using namespace common;
using screen::EditConcealed;
using screen::EditResume;

// The flags of the cases.
constexpr int Keep = screen::EditKeepOnFirstKey;
// The tables below call these flags by their bits. In insert mode EditKeepOnFirstKey alone starts
// the cursor after the text, so x typed into OLD gives OLDx. With EditCursorHome added it starts
// on column 1 and gives xOLD.
constexpr int KeepAtHome = Keep | screen::EditCursorHome;
constexpr int Overwrite = screen::EditOverwrite;
constexpr int PastEnd = screen::EditPastEnd;

// The field covers columns 10 to 29 at the width of 20 that most cases use, so a column c within
// it stands on screen column FieldCol + c - 1.
constexpr int FieldRow = 5, FieldCol = 10, FieldAttr = 0x1E;

// A field of 10 characters shown in 20 columns.
screen::EditOptions TenInTwenty(const std::string& exitKeys, int flags) {
  // For the tests that call EditFieldAt themselves because they carry text, changed or exitKey
  // from one call to the next. The allowed characters stay at their default here.
  return {.row = FieldRow,
          .col = FieldCol,
          .width = 20,
          .maxLen = 10,
          .attr = FieldAttr,
          .exitKeys = exitKeys,
          .flags = flags};
}

// What the screen showed whenever a key was read.
struct Poll {
  std::string field;      // the field's 20 columns
  std::string indicator;  // row 25, columns 39..41
  int cursorCol;
  bool cursorVisible;
  int startLine, endLine;
  bool editorActive;
};
// Filled by Record and never emptied by an edit. A test that runs several edits has to clear it
// before it looks at front(), an index or the whole list.
std::vector<Poll> Polls;
bool WithStatusLine = false;

// Row text between two columns (1-based, inclusive) of one screen row.
std::string Cols(int row, int from, int to) {
  // Columns are counted by the lead bytes of the UTF-8 text. A continuation byte (10xxxxxx) leaves
  // col alone and so goes with its character: in "│ab" column 1 yields all three bytes of the
  // frame and columns 2 to 3 yield "ab".
  std::string utf8 = hl::RowText(row), out;
  int col = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) ++col;
    if (col >= from && col <= to) out += utf8[i];
  }
  return out;
}

// Runs as the status hook, before the editor acts on the key. A poll therefore shows the result of
// the keys before it, and the last poll, taken when the closing key is read, shows the field after
// all the editing keys.
void Record(std::string& key) {
  // The status line must be brought up to date first, or the poll would hold the indicator of the
  // previous key.
  if (WithStatusLine) dialogs::StatusKeyHook(key);
  // An empty key means that none was read; recording those calls would make the number of polls
  // depend on waiting.
  if (key.empty()) return;
  Polls.push_back(Poll{Cols(FieldRow, FieldCol, FieldCol + 19), Cols(25, 39, 41), hl::CursorCol(),
                       hl::CursorVisible(), screen::Cursor.startLine, screen::Cursor.endLine,
                       screen::EditorActive});
}

struct Result {
  // Both the value the edit starts with and the one it leaves.
  std::string text;
  // -1 when the final text differs from the initial one, otherwise 0.
  int changed = 0;
  int exitKey = 0;
  int chirps = 0;
};

class EditorTest : public ::testing::Test {
 protected:
  // The insert mode and the editor's cursor state are globals that outlive an edit. Without the
  // reset, a test using EditResume or EditKeepMode, or one that reads the indicator, would depend
  // on the test that ran before it.
  void SetUp() override {
    testsupport::ResetScreen();
    dialogs::StatusColourDrawn = 0;
    screen::EditorActive = false;
    screen::OverwriteMode = false;
    screen::Editor = screen::EditorState{};
    Polls.clear();
    WithStatusLine = false;
    common::StatusHook = Record;
  }
  // The hook is global and points into this file, so it must not stay installed for other tests.
  void TearDown() override { common::StatusHook = nullptr; }

  // Runs one whole edit, from the starting text to Enter. The caller lists only the editing keys;
  // the Enter that ends the edit is added here, so exitKeys must contain it.
  static Result Edit(const std::string& text, int flags, int maxLen, const std::vector<int>& keys,
                     int width = 20, const std::string& allowed = "",
                     const std::string& exitKeys = "\r\x1B") {
    // The keys have to be queued before the call, as EditFieldAt returns only once it has read an
    // exit key.
    for (int k : keys) hl::PushKey(k);
    hl::PushKey(KeyEnter);
    Result r;
    r.text = text;
    // The screen's count runs on from edit to edit, so the chirps of this edit are the difference.
    int chirps = hl::ChirpCount();
    screen::EditFieldAt(r.text,
                        {.row = FieldRow,
                         .col = FieldCol,
                         .width = width,
                         .maxLen = maxLen,
                         .allowed = allowed,
                         .attr = FieldAttr,
                         .exitKeys = exitKeys,
                         .flags = flags},
                        r.changed, r.exitKey);
    r.chirps = hl::ChirpCount() - chirps;
    return r;
  }
  // Screen column of the cursor when the last key was read.
  static int LastCursorCol() { return Polls.empty() ? 0 : Polls.back().cursorCol; }
};

// The unsigned char matters for the upper half of the character set: \xE1 has to become key 225,
// not a negative number.
std::vector<int> Typed(const std::string& s) {
  std::vector<int> keys;
  for (unsigned char c : s) keys.push_back(c);
  return keys;
}

struct KeyCase {
  const char* what;
  std::string text;
  int flags;
  int maxLen;
  // Without the closing Enter, which Edit adds.
  std::vector<int> keys;
  std::string expected;
  int cursor;  // cursor column within the field (1 = the field's first column)
  int chirps;
};

// Each row is one edit. In "Right past the end pads" the cursor goes from column 1 to 4 over a
// text of two characters, so x lands on column 4 and column 3 becomes a blank: "AB x". In "any
// other key ends it" Left moves from column 4 to 3, which keeps OLD, and x goes in before the D. A
// full line refuses an insertion unless it ends in a blank, which is then given up: "AB " becomes
// "xAB".
TEST_F(EditorTest, EditingKeys) {
  const KeyCase cases[] = {
      {"first key empties the line", "OLD", 0, 10, {'x'}, "x", 2, 0},
      {"bits 1 and 32, insert", "OLD", KeepAtHome, 10, {'x'}, "xOLD", 2, 0},
      {"bits 1 and 32, overwrite", "OLD", KeepAtHome | Overwrite, 10, {'x'}, "xLD", 2, 0},
      {"bit 1 alone: cursor after the text", "OLD", Keep, 10, {'x'}, "OLDx", 5, 0},
      {"overwrite starts on column 1", "OLD", Keep | Overwrite, 10, {'x'}, "xLD", 2, 0},
      {"a refused key keeps the first-key rule", "OLD", 0, 10, {KeyF1 + 4, 'x'}, "x", 2, 1},
      {"any other key ends it", "OLD", 0, 10, {KeyLeft, 'x'}, "OLxD", 4, 0},
      {"Home then Del", "ABCDEF", Keep, 10, {KeyHome, KeyDel}, "BCDEF", 1, 0},
      {"Del past the end", "AB", Keep, 10, {KeyDel}, "AB", 3, 0},
      {"Backspace", "ABCDEF", Keep, 10, {KeyBackspace}, "ABCDE", 6, 0},
      {"Backspace in the middle", "ABCDEF", Keep, 10, {KeyLeft, KeyBackspace}, "ABCDF", 5, 0},
      {"Backspace on column 1", "ABC", KeepAtHome, 10, {KeyBackspace}, "ABC", 1, 1},
      {"Left on column 1", "ABC", KeepAtHome, 10, {KeyLeft}, "ABC", 1, 1},
      {"Left", "ABC", Keep, 10, {KeyLeft, 'x'}, "ABxC", 4, 0},
      {"Right past the end pads", "AB", KeepAtHome, 10, {KeyRight, KeyRight, KeyRight, 'x'},
       "AB x", 5, 0},
      {"Right on the last column", "ABC", Keep, 3, {KeyRight}, "ABC", 3, 1},
      {"Right onto maxLen + 1 with bit 2", "ABC", Keep | PastEnd, 3, {KeyLeft, KeyRight}, "ABC",
       4, 0},
      {"Ctrl-End", "ABCDEF", KeepAtHome, 10, {KeyRight, KeyRight, KeyCtrlEnd}, "AB", 3, 0},
      {"Ctrl-Home", "ABCDEF", Keep, 10, {KeyCtrlHome, 'x'}, "x", 2, 0},
      {"Ctrl-D", "ABCDEF", Keep, 10, {KeyCtrlD}, "", 1, 0},
      {"End", "AB", KeepAtHome, 10, {KeyEnd, 'x'}, "ABx", 4, 0},
      {"End stops on the last column", "ABC", KeepAtHome, 3, {KeyEnd}, "ABC", 3, 0},
      {"Ins to overwrite", "ABC", KeepAtHome, 10, {KeyIns, 'x'}, "xBC", 2, 0},
      {"Ins to insert", "ABC", KeepAtHome | Overwrite, 10, {KeyIns, 'x'}, "xABC", 2, 0},
      {"full line, insert: refused", "ABC", KeepAtHome, 3, {'x'}, "ABC", 1, 1},
      {"full line, insert, after a move: refused", "ABC", KeepAtHome, 3, {KeyRight, 'x'}, "ABC",
       2, 1},
      {"full line, overwrite: replaced", "ABC", KeepAtHome | Overwrite, 3, {'x'}, "xBC", 2, 0},
      {"full line ending in a blank takes one more", "AB ", KeepAtHome, 3, {'x'}, "xAB", 2, 0},
      {"nine characters, overwrite, maxLen 8", "", Overwrite, 8, Typed("ABCDEFGHI"), "ABCDEFGI",
       8, 1},
      {"the same with bit 2", "", Overwrite | PastEnd, 8, Typed("ABCDEFGHI"), "ABCDEFGH", 9, 1},
      {"insert into a full line", "", 0, 3, Typed("ABCD"), "ABC", 3, 1},
      {"Up is no key of a one-line field", "AB", Keep, 10, {KeyUp}, "AB", 3, 1},
      {"nor Ctrl-A", "AB", Keep, 10, {KeyCtrlA}, "AB", 3, 1},
      {"Tab when it is no exit key", "AB", Keep, 10, {KeyTab}, "AB", 3, 1},
      {"trailing blanks are dropped", "AB", Keep, 10, {' ', ' '}, "AB", 5, 0},
  };
  for (const auto& c : cases) {
    // Otherwise a case that read no key would be judged by the cursor of the case before.
    Polls.clear();
    Result r = Edit(c.text, c.flags, c.maxLen, c.keys);
    EXPECT_EQ(r.text, c.expected) << c.what;
    EXPECT_EQ(r.chirps, c.chirps) << c.what;
    EXPECT_EQ(LastCursorCol(), FieldCol + c.cursor - 1) << c.what;
    EXPECT_EQ(r.exitKey, KeyEnter) << c.what;
    // The expectation follows from the texts: two blanks typed after AB are dropped again at the
    // end, so that edit counts as unchanged.
    EXPECT_EQ(r.changed, r.text != c.text ? -1 : 0) << c.what;
    // A key left over would mean that the edit ended early, and it would be read by the next case.
    EXPECT_TRUE(hl::ScriptDone()) << c.what;
  }
}

// Dropping the blanks counts as a change even though Enter is the only key: four characters go in
// and two come back.
TEST_F(EditorTest, TextEndingInBlanksComesBackWithout) {
  Result r = Edit("AB  ", KeepAtHome, 10, {});
  EXPECT_EQ(r.text, "AB");
  EXPECT_EQ(r.changed, -1);
}

// One chirp is expected for each refused character; the accepted ones make up the expected text.
struct CharCase {
  const char* what;
  std::string allowed;
  std::string typed;
  std::string expected;
  int chirps;
};

TEST_F(EditorTest, CharacterRules) {
  // Some literals are split because a hex escape takes in every hex digit that follows: "\xAF"
  // directly before b would be read as one longer escape.
  const CharCase cases[] = {
      {"digits only", "0123456789", "1a2B3", "123", 2},
      {"letters in either case", "abc", "aAbBcCdD", "aAbBcC", 2},
      {"upper-case letters allow lower case", "XYZ", "xyzXYZw", "xyzXYZ", 1},
      {"anything", "", "a1 ~\x80\xE1", "a1 ~\x80\xE1", 0},
      {"the three marker characters", "", "a\xAF" "b\xF9" "c\xFE" "d", "abcd", 3},
      {"even when allowed lists them", "\xAF\xF9\xFE" "ab", "a\xAF\xF9\xFE" "b", "ab", 3},
  };
  for (const auto& c : cases) {
    // The limit of 20 is longer than any typed text here, so a chirp can come only from the
    // character rule and not from a full line.
    Result r = Edit("", PastEnd, 20, Typed(c.typed), 20, c.allowed);
    EXPECT_EQ(r.text, c.expected) << c.what;
    EXPECT_EQ(r.chirps, c.chirps) << c.what;
  }
}

TEST_F(EditorTest, ExitKeys) {
  // Enter, Up and F10 end the edit; the character H, which is Up's scan code, does not,
  // nor does a later lone H (only the first occurrence is looked at).
  const std::string exitKeys = KeyString(KeyUp) + "H\r" + KeyString(KeyF10);
  // The keys include the one that ends the edit. In the last row Down is not among the exit keys,
  // so the editor goes on and F10 ends it.
  struct ExitCase {
    std::vector<int> keys;
    std::string text;
    int exitKey;
  } cases[] = {
      {{'H', KeyF10}, "H", KeyF10},
      {{'a', KeyUp}, "a", KeyUp},
      {{'b', KeyEnter}, "b", KeyEnter},
      {{'c', KeyDown, KeyF10}, "c", KeyF10},
  };
  for (const auto& c : cases) {
    // No Enter is added as in Edit, since the exit key is what is being tested.
    for (int k : c.keys) hl::PushKey(k);
    std::string text;
    int changed = 0, exitKey = 0;
    screen::EditFieldAt(text, TenInTwenty(exitKeys, PastEnd), changed, exitKey);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(exitKey, c.exitKey);
    EXPECT_TRUE(hl::ScriptDone());
  }
}

TEST_F(EditorTest, DrawsTheFieldInItsAttribute) {
  Edit("HELLO", Keep, 10, {});
  ASSERT_FALSE(Polls.empty());
  EXPECT_EQ(Polls.back().field, "HELLO               ");
  // The attribute covers the full width of 20, not just the five letters or the ten columns that
  // can be typed in. The next check shows that column 30, right beside the field, is left alone.
  for (int col = FieldCol; col < FieldCol + 20; ++col) EXPECT_EQ(hl::AttrAt(FieldRow, col), FieldAttr);
  EXPECT_NE(hl::AttrAt(FieldRow, FieldCol + 20), FieldAttr);
}

TEST_F(EditorTest, ConcealedEntryShowsOnlyDashes) {
  Result r = Edit("", EditConcealed | PastEnd, 8, Typed("abcde"));
  EXPECT_EQ(r.text, "abcde");
  ASSERT_FALSE(Polls.empty());
  EXPECT_EQ(Polls.back().field, "-----               ");
  // Looks at every poll, so a letter shown for a moment before its dash would be caught too.
  for (const Poll& p : Polls) EXPECT_EQ(p.field.find_first_of("abcde"), std::string::npos);
  // A password cannot hold the character that ends it in its stored form.
  r = Edit("", EditConcealed | PastEnd, 8, Typed("a\xAE" "b"));
  EXPECT_EQ(r.text, "ab");
  EXPECT_EQ(r.chirps, 1);
  // The counterpart: without EditConcealed the same character is accepted.
  EXPECT_EQ(Edit("", PastEnd, 8, Typed("a\xAE" "b")).text, "a\xAE" "b");
  // A value it starts with is hidden as well.
  Polls.clear();
  // EditKeepOnFirstKey is set, but no key besides Enter follows, so the six dashes stand for the
  // starting value itself.
  Edit("SECRET", EditConcealed | Keep, 8, {});
  EXPECT_EQ(Polls.back().field, "------              ");
  EXPECT_EQ(hl::ScreenText().find("SECRET"), std::string::npos);
}

TEST_F(EditorTest, ScrollsSidewaysWithTheCursor) {
  // Eight letters in a field five columns wide leave the cursor on text column 9. The field then
  // shows columns 5 to 9, "EFGH " with the cursor on its last column.
  Edit("", PastEnd, 20, Typed("ABCDEFGH"), 5);
  EXPECT_EQ(Cols(FieldRow, FieldCol, FieldCol + 4), "EFGH ");
  EXPECT_EQ(Polls.back().cursorCol, FieldCol + 4);
  Polls.clear();
  // The first poll, before Home acts, shows the end of the text, the last one its start: Home
  // moves the visible part back to column 1.
  Edit("ABCDEFGH", Keep, 20, {KeyHome}, 5);
  EXPECT_EQ(Polls.front().field.substr(0, 5), "EFGH ");
  EXPECT_EQ(Polls.back().field.substr(0, 5), "ABCDE");
  EXPECT_EQ(Polls.back().cursorCol, FieldCol);
  Polls.clear();
  // Backspace takes the H away and puts the cursor on text column 8, so the field moves back by
  // one and shows columns 4 to 8.
  Edit("ABCDEFGH", Keep, 20, {KeyBackspace}, 5);
  EXPECT_EQ(Polls.back().field.substr(0, 5), "DEFG ");
  EXPECT_EQ(Polls.back().cursorCol, FieldCol + 4);
}

TEST_F(EditorTest, DisplayOnlyDrawsAndReadsNoKey) {
  // Queued only to prove that it stays unread; ScriptDone is false below for this reason.
  hl::PushKeys("x");
  std::string text = "HELLO";
  // Two values an edit would not produce: 77 must come back untouched and 99 must be replaced by
  // 0.
  int changed = 77, exitKey = 99;
  // If the leftover firstCol were used, the drawing would start at the third letter. The cursor
  // position must also survive the call, so that drawing other fields does not disturb an edit to
  // be resumed.
  screen::Editor.cursorCol = 4;
  screen::Editor.firstCol = 3;  // left over from another field
  screen::EditFieldAt(text, TenInTwenty("\r", screen::EditDisplayOnly), changed, exitKey);
  EXPECT_EQ(exitKey, 0);
  EXPECT_EQ(changed, 77);
  EXPECT_EQ(text, "HELLO");
  EXPECT_FALSE(hl::ScriptDone());
  EXPECT_EQ(Cols(FieldRow, FieldCol, FieldCol + 19), "HELLO               ");
  EXPECT_FALSE(hl::CursorVisible());
  EXPECT_FALSE(screen::EditorActive);
  EXPECT_EQ(screen::Editor.cursorCol, 4);
}

TEST_F(EditorTest, ResumingKeepsCursorModeAndInitialText) {
  const std::string exitKeys = "\r" + KeyString(KeyF1 + 2);  // Enter and F3
  std::string text = "OLD";
  int changed = 0, exitKey = 0;
  // Flags are 0 in this first call, so A empties OLD and the cursor ends on column 3, behind AB.
  hl::PushKeys("AB");
  hl::PushKey(KeyF1 + 2);
  screen::EditFieldAt(text, TenInTwenty(exitKeys, 0), changed, exitKey);
  EXPECT_EQ(text, "AB");
  EXPECT_EQ(exitKey, KeyF1 + 2);
  EXPECT_EQ(changed, -1);

  hl::PushKey(KeyIns);  // to overwrite, kept for the next call
  // From column 3 to 2, onto the B. The x of the next call has to land there.
  hl::PushKey(KeyLeft);
  hl::PushKey(KeyF1 + 2);
  screen::EditFieldAt(text, TenInTwenty(exitKeys, EditResume), changed, exitKey);
  EXPECT_TRUE(screen::OverwriteMode);

  hl::PushKeys("x");
  hl::PushKey(KeyEnter);
  screen::EditFieldAt(text, TenInTwenty(exitKeys, EditResume), changed, exitKey);
  EXPECT_EQ(text, "Ax");  // no emptying, cursor where it was, overwrite
  EXPECT_EQ(changed, -1);

  // Removes both characters before the cursor, so that OLD is typed into an empty line.
  hl::PushKey(KeyCtrlHome);
  hl::PushKeys("OLD\r");
  screen::EditFieldAt(text, TenInTwenty(exitKeys, EditResume), changed, exitKey);
  EXPECT_EQ(text, "OLD");
  EXPECT_EQ(changed, 0);  // compared with the value before the first call
}

TEST_F(EditorTest, StatusIndicatorAndCursorShape) {
  WithStatusLine = true;
  Result r = Edit("AB", Keep, 10, {KeyIns, 'x'});
  // One poll each for Ins, x and Enter.
  ASSERT_EQ(Polls.size(), 3u);
  EXPECT_EQ(Polls[0].indicator, "Ins");
  EXPECT_TRUE(Polls[0].editorActive);
  EXPECT_TRUE(Polls[0].cursorVisible);
  EXPECT_EQ(Polls[0].startLine, 0);  // a block
  EXPECT_EQ(Polls[0].endLine, 7);
  // Taken when x is read, after Ins has done its work.
  EXPECT_EQ(Polls[1].indicator, "Ovr");
  EXPECT_EQ(Polls[1].startLine, 6);  // an underline
  EXPECT_EQ(Polls[1].endLine, 7);
  EXPECT_EQ(hl::AttrAt(25, 39), dialogs::StatusLineShown.indicatorColour);
  EXPECT_EQ(r.text, "ABx");

  // Afterwards: no indicator, no cursor.
  EXPECT_FALSE(screen::EditorActive);
  EXPECT_FALSE(hl::CursorVisible());
  // No key is read after the edit, so the line has to be redrawn by hand before the indicator can
  // disappear.
  dialogs::UpdateStatusLine();
  EXPECT_EQ(Cols(25, 39, 41), "   ");

  // Overwrite from the start; bit 16 keeps the mode the last edit left.
  Polls.clear();
  Edit("AB", Overwrite, 10, {});
  EXPECT_EQ(Polls[0].indicator, "Ovr");
  Polls.clear();
  // The edit before was in overwrite mode, and EditKeepMode takes that over. The last edit, with
  // no flags, goes back to insert.
  Edit("AB", screen::EditKeepMode, 10, {});
  EXPECT_EQ(Polls[0].indicator, "Ovr");
  Polls.clear();
  Edit("AB", 0, 10, {});
  EXPECT_EQ(Polls[0].indicator, "Ins");
}

}  // namespace
