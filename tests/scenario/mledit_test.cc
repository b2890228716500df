// The multi-line text editor on the headless screen: the line keys, inserting and
// deleting lines, scrolling inside the area, the redraw that gives way to typed keys,
// the Line/Column indicator and resuming, as the selection form uses it (11 x 74,
// 99 lines of 254 characters, lines separated by "■").
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/hooks.h"
#include "common/keycodes.h"
#include "common/markers.h"
#include "common/scanner.h"
#include "common/text.h"
#include "platform/headless.h"
#include "screen/editor.h"
#include "screen/state.h"
#include "support/state.h"

namespace {

namespace hl = platform::headless;
using namespace common;

constexpr int AreaRow = 6, AreaCol = 4, AreaHeight = 11, AreaWidth = 74, AreaAttr = 0x1E;
constexpr int IndicatorRow = 18, IndicatorCol = 57;
// The selection form's: first key keeps the line, cursor may pass the end, the
// mode of the last edit, cursor on column 1.
constexpr int FormFlags = 51;
const std::string Sep(1, LineMark);

// The form's exit keys: Esc, Tab, Ctrl-R, Ctrl-S, Shift-Tab, F10 and F3.
const std::string ExitKeys =
    std::string("\x1B\t\x12\x13") + KeyString(KeyShiftTab) + KeyString(KeyF10) + KeyString(KeyF1 + 2);

// The commands' area of the form, with the line and column beside the label or not.
screen::EditOptions AreaOptions(int flags, bool indicator = true, int maxLen = 254,
                                int maxLines = 99) {
  return {.row = AreaRow,
          .col = AreaCol,
          .height = AreaHeight,
          .width = AreaWidth,
          .maxLen = maxLen,
          .maxLines = maxLines,
          .separator = LineMark,
          .attr = AreaAttr,
          .exitKeys = ExitKeys,
          .flags = flags,
          .statusRow = indicator ? IndicatorRow : 0,
          .statusCol = indicator ? IndicatorCol : 0};
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string s;
  for (size_t i = 0; i < lines.size(); ++i) s += (i ? Sep : "") + lines[i];
  return s;
}

// L1 ■ L2 ■ ... ■ Ln
std::string Numbered(int n, int from = 1) {
  std::vector<std::string> lines;
  for (int i = from; i < from + n; ++i) lines.push_back("L" + std::to_string(i));
  return Lines(lines);
}

// Screen text between two columns (1-based, inclusive) of one row.
std::string Cols(int row, int from, int to) {
  std::string utf8 = hl::RowText(row), out;
  int col = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) ++col;
    if (col >= from && col <= to) out += utf8[i];
  }
  return out;
}

// Row k (1-based) of the area, trailing blanks dropped.
std::string AreaLine(int k) {
  return RTrim(Cols(AreaRow + k - 1, AreaCol, AreaCol + AreaWidth - 1));
}

std::vector<std::string> Area() {
  std::vector<std::string> rows;
  for (int k = 1; k <= AreaHeight; ++k) rows.push_back(AreaLine(k));
  return rows;
}

std::string Indicator() { return Cols(IndicatorRow, IndicatorCol, IndicatorCol + 18); }

// What the screen showed whenever a key was delivered (before the editor acted on it).
struct Poll {
  std::vector<std::string> area;
  int cursorRow, cursorCol;
};
std::vector<Poll> Polls;

void Record(std::string& key) {
  if (!key.empty()) Polls.push_back(Poll{Area(), hl::CursorRow(), hl::CursorCol()});
}

struct Result {
  std::string text;
  int changed = 0, exitKey = 0, chirps = 0;
  int line = 0, col = 0;  // where the cursor was left
};

struct Params {
  int flags = FormFlags;
  int maxLines = 99;
  int maxLen = 254;
};

Result Edit(const std::string& text, const std::vector<int>& keys, int exit = KeyF10,
            Params p = {}) {
  for (int k : keys) hl::PushKey(k);
  hl::PushKey(exit);
  Result r;
  r.text = text;
  int chirps = hl::ChirpCount();
  screen::EditText(r.text, AreaOptions(p.flags, true, p.maxLen, p.maxLines), r.changed, r.exitKey);
  r.chirps = hl::ChirpCount() - chirps;
  r.line = screen::Editor.currentLine;
  r.col = screen::Editor.cursorCol;
  return r;
}

std::vector<int> Repeat(int key, int times) { return std::vector<int>(static_cast<size_t>(times), key); }

std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> keys;
  for (const auto& part : parts) keys.insert(keys.end(), part.begin(), part.end());
  return keys;
}

class MultiLineEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetScreen();
    screen::EditorActive = false;
    screen::OverwriteMode = false;
    screen::Editor = screen::EditorState{};
    Polls.clear();
    common::StatusHook = Record;
  }
  void TearDown() override { common::StatusHook = nullptr; }
};

struct KeyCase {
  const char* what;
  std::string text;
  std::vector<int> keys;
  std::string expected;
  int line;  // the cursor's line and column afterwards
  int col;
  int chirps;
  Params params = {};
};

TEST_F(MultiLineEditorTest, LineKeys) {
  const std::string ninetyNine = Numbered(99);
  Params three;
  three.maxLines = 3;
  Params two;
  two.maxLines = 2;
  Params clearing;  // without the first key's keeping: it empties the line
  clearing.flags = FormFlags & ~screen::EditKeepOnFirstKey;
  const KeyCase cases[] = {
      {"down to line 5 of two lines: the empty lines are dropped", Lines({"A", "B"}),
       Repeat(KeyDown, 4), Lines({"A", "B"}), 5, 1, 0},
      {"typing on line 5 keeps two empty lines before it", Lines({"A", "B"}),
       Join({Repeat(KeyDown, 4), {'x'}}), Lines({"A", "B", "", "", "x"}), 5, 2, 0},
      {"typing stores the line when the cursor leaves it", Lines({"A", "B"}),
       {'x', KeyDown, 'y'}, Lines({"xA", "By"}), 2, 3, 0},
      {"the first key empties the line without bit 1", Lines({"AB", "C"}), {'x', 'y'},
       Lines({"xy", "C"}), 1, 3, 0, clearing},
      {"only the first key of the edit", Lines({"AB", "C"}), {KeyDown, 'x'},
       Lines({"AB", "xC"}), 2, 2, 0, clearing},
      {"Enter in insert mode mid-line opens an empty line below", Lines({"ABC", "D"}),
       {KeyRight, KeyEnter, 'x'}, Lines({"ABC", "x", "D"}), 2, 2, 0},
      {"Enter in overwrite mode moves down", Lines({"ABC", "D"}), {KeyIns, KeyEnter, 'x'},
       Lines({"ABC", "x"}), 2, 2, 0},
      {"Enter on the last line moves past it", "A", {KeyEnter, 'x'}, Lines({"A", "x"}), 2, 2, 0},
      {"Enter keeps the first shown column", std::string(100, 'a'), {KeyEnd, KeyEnter},
       std::string(100, 'a'), 2, 28, 0},
      {"Enter on the last allowed line chirps", Lines({"A", "B"}), {KeyDown, KeyEnter},
       Lines({"A", "B"}), 2, 1, 1, two},
      {"Enter refused with 99 lines", ninetyNine, {KeyEnter}, ninetyNine, 1, 1, 1},
      {"Ctrl-A on line 1", Lines({"A", "B"}), {KeyCtrlA}, Lines({"", "A", "B"}), 1, 1, 0},
      {"Ctrl-A: the cursor is on the new line", Lines({"A", "B"}), {KeyDown, KeyCtrlA, 'x'},
       Lines({"A", "x", "B"}), 2, 2, 0},
      {"Ctrl-A refused with 99 lines", ninetyNine, {KeyCtrlA}, ninetyNine, 1, 1, 1},
      {"Ctrl-A on the last allowed line chirps", Lines({"A", "B"}), {KeyDown, KeyCtrlA},
       Lines({"A", "B"}), 2, 1, 1, two},
      {"Del on a line of blanks deletes it", Lines({"A", "   ", "B"}), {KeyDown, KeyDel},
       Lines({"A", "B"}), 2, 1, 0},
      {"Del on an empty line deletes it", Lines({"A", "", "B"}), {KeyDown, KeyDel},
       Lines({"A", "B"}), 2, 1, 0},
      {"Del elsewhere deletes one character", Lines({"AB", "C"}), {KeyDel}, Lines({"B", "C"}), 1,
       1, 0},
      {"Ctrl-D deletes a line with text", Lines({"A", "B", "C"}), {KeyDown, KeyRight, KeyCtrlD},
       Lines({"A", "C"}), 2, 1, 0},
      {"Ctrl-D on the last line", Lines({"A", "B"}), {KeyDown, KeyCtrlD}, "A", 2, 1, 0},
      {"Ctrl-D on the only line", "ABC", {KeyCtrlD}, "", 1, 1, 0},
      {"Ctrl-D drops the line's unstored edits", Lines({"A", "B"}), {'x', KeyCtrlD}, "B", 1, 1,
       0},
      {"Up on line 1 chirps", "A", {KeyUp}, "A", 1, 1, 1},
      {"Down on the last allowed line chirps", Numbered(3), Repeat(KeyDown, 3), Numbered(3), 3, 1,
       1, three},
      {"PgDn moves a page", ninetyNine, {KeyPgDn}, ninetyNine, 12, 1, 0},
      {"PgDn on line 95 moves to 99", ninetyNine, Join({Repeat(KeyDown, 94), {KeyPgDn}}),
       ninetyNine, 99, 1, 0},
      {"PgDn on line 99 chirps", ninetyNine, Join({Repeat(KeyPgDn, 9), {KeyPgDn}}), ninetyNine,
       99, 1, 1},
      {"PgUp back from line 12", ninetyNine, {KeyPgDn, KeyPgUp}, ninetyNine, 1, 1, 0},
      {"PgUp from line 5 goes to line 1", ninetyNine, Join({Repeat(KeyDown, 4), {KeyPgUp}}),
       ninetyNine, 1, 1, 0},
      {"PgUp on line 1 chirps", "A", {KeyPgUp}, "A", 1, 1, 1},
      {"Ctrl-PgDn: the last line, column 1", Lines({"A", "B", "C"}), {KeyRight, KeyCtrlPgDn},
       Lines({"A", "B", "C"}), 3, 1, 0},
      {"Ctrl-PgDn from past the end goes back to it", Lines({"A", "B"}),
       Join({Repeat(KeyDown, 5), {KeyCtrlPgDn}}), Lines({"A", "B"}), 2, 1, 0},
      {"Ctrl-PgDn on more lines than allowed stops on the last allowed", Numbered(5),
       {KeyCtrlPgDn, 'x'}, Lines({"L1", "L2", "xL3", "L4", "L5"}), 3, 2, 0, three},
      {"Ctrl-PgUp: line 1, column 1", Lines({"A", "B", "C"}),
       {KeyDown, KeyDown, KeyRight, KeyCtrlPgUp}, Lines({"A", "B", "C"}), 1, 1, 0},
      {"Down keeps the column", Lines({"ABCD", "E"}), {KeyEnd, KeyDown, 'x'},
       Lines({"ABCD", "E   x"}), 2, 6, 0},
      {"trailing blanks of a line are dropped", Lines({"A", "B"}), {KeyEnd, ' ', ' ', KeyDown},
       Lines({"A", "B"}), 2, 4, 0},
      {"a line holds maxLen characters", "", Join({Repeat('a', 256)}), std::string(254, 'a'), 1,
       255, 2},
  };
  for (const auto& c : cases) {
    screen::OverwriteMode = false;  // the form keeps the mode of the last edit
    Result r = Edit(c.text, c.keys, KeyF10, c.params);
    EXPECT_EQ(r.text, c.expected) << c.what;
    EXPECT_EQ(r.changed, r.text != c.text ? -1 : 0) << c.what;
    EXPECT_EQ(r.exitKey, KeyF10) << c.what;
    EXPECT_EQ(r.line, c.line) << c.what;
    EXPECT_EQ(r.col, c.col) << c.what;
    EXPECT_EQ(r.chirps, c.chirps) << c.what;
    EXPECT_TRUE(hl::ScriptDone()) << c.what;
  }
}

// A paste of several lines gives several lines: each line end opens a new line,
// taking the rest of the line along, and never acts as Enter.
TEST_F(MultiLineEditorTest, PastedLinesStayLines) {
  Params two;
  two.maxLines = 2;
  struct PasteCase {
    const char* what;
    std::string text;
    std::vector<int> before;  // keys typed before the paste
    std::string paste;
    std::string expected;
    int line, col, chirps;
    Params params = {};
  } cases[] = {
      {"into an empty text, every kind of line end", "", {}, "echo 1\necho 2\r\necho 3\recho 4",
       Lines({"echo 1", "echo 2", "echo 3", "echo 4"}), 4, 7, 0},
      {"at the end of a line: the lines follow it", Lines({"true", "ls"}), {KeyEnd},
       "\necho a\necho b", Lines({"true", "echo a", "echo b", "ls"}), 3, 7, 0},
      {"mid-line: the rest goes to the last pasted line", "ab", {KeyRight}, "X\nY", Lines({"aX", "Yb"}),
       2, 2, 0},
      {"a final line end leaves an empty line for typing", "", {}, "one\n", Lines({"one"}), 2, 1, 0},
      {"at the line limit the paste goes on in the line", Lines({"A", "B"}), {}, "x\ny",
       Lines({"xyA", "B"}), 1, 3, 1, two},
  };
  for (const auto& c : cases) {
    screen::OverwriteMode = false;
    for (int k : c.before) hl::PushKey(k);
    hl::PushPaste(c.paste);
    Result r = Edit(c.text, {}, KeyF10, c.params);
    EXPECT_EQ(r.text, c.expected) << c.what;
    EXPECT_EQ(r.exitKey, KeyF10) << c.what;
    EXPECT_EQ(r.line, c.line) << c.what;
    EXPECT_EQ(r.col, c.col) << c.what;
    EXPECT_EQ(r.chirps, c.chirps) << c.what;
    EXPECT_TRUE(hl::ScriptDone()) << c.what;
  }
  // The area shows the split: the head stays on its row, the rest below it.
  hl::PushKey(KeyRight);
  hl::PushPaste("X\nY");
  hl::PushCall([] {
    EXPECT_EQ(AreaLine(1), "aX");
    EXPECT_EQ(AreaLine(2), "Ybc");
    EXPECT_EQ(AreaLine(3), "next");
  });
  Edit(Lines({"abc", "next"}), {}, KeyF10);
  EXPECT_TRUE(hl::ScriptDone());
}

// In a one-line field each pasted line end (CR LF, LF or CR) is one blank, so the
// words stay apart; the field is not left.
TEST_F(MultiLineEditorTest, PastedLineEndInAOneLineFieldIsABlank) {
  hl::PushPaste("ab\ncd\r\nef\rgh\r\n");
  hl::PushKey(KeyF10);
  std::string text;
  int changed = 0, exitKey = 0;
  screen::EditText(text,
                   {.row = 2,
                    .col = 2,
                    .height = 1,
                    .width = 20,
                    .maxLen = 20,
                    .maxLines = 1,
                    .attr = AreaAttr,
                    .exitKeys = std::string("\r") + KeyString(KeyF10),
                    .flags = FormFlags},
                   changed, exitKey);
  EXPECT_EQ(text, "ab cd ef gh");  // the field keeps no trailing blank
  EXPECT_EQ(exitKey, KeyF10);
  EXPECT_TRUE(hl::ScriptDone());
}

TEST_F(MultiLineEditorTest, EveryExitKeyReturnsTheTextStored) {
  for (int key : {int(KeyEsc), int(KeyTab), int(KeyCtrlR), int(KeyCtrlS), int(KeyShiftTab),
                  int(KeyF10), KeyF1 + 2}) {
    Result r = Edit(Lines({"A", "B"}), {KeyDown, 'x'}, key);
    EXPECT_EQ(r.exitKey, key);
    EXPECT_EQ(r.text, Lines({"A", "xB"})) << key;
    EXPECT_EQ(r.changed, -1);
  }
  // Not exit keys here: a line key, and Enter.
  Result r = Edit("A", {KeyEnter, KeyUp}, KeyEsc);
  EXPECT_EQ(r.exitKey, KeyEsc);
  EXPECT_EQ(r.line, 1);
}

struct ScreenCase {
  const char* what;
  std::string text;
  std::vector<int> keys;
  std::vector<std::string> area;  // the 11 rows afterwards
  int line;                       // the cursor's line, and its row in the area
  int row;
};

TEST_F(MultiLineEditorTest, ScreenAfterScrolling) {
  auto rows = [](int from, int count) {
    std::vector<std::string> r;
    for (int i = from; i < from + count; ++i) r.push_back("L" + std::to_string(i));
    while (r.size() < AreaHeight) r.push_back("");
    return r;
  };
  auto with = [](std::vector<std::string> r, std::initializer_list<std::pair<int, std::string>> at) {
    for (const auto& [k, s] : at) r[static_cast<size_t>(k - 1)] = s;
    return r;
  };
  const ScreenCase cases[] = {
      {"start", Numbered(20), {}, rows(1, 11), 1, 1},
      {"Down inside the area", Numbered(20), Repeat(KeyDown, 10), rows(1, 11), 11, 11},
      {"Down on the bottom row scrolls one line", Numbered(20), Repeat(KeyDown, 11), rows(2, 11),
       12, 11},
      {"Up on the top row scrolls back", Numbered(20), Join({Repeat(KeyDown, 12), Repeat(KeyUp, 12)}),
       rows(1, 11), 1, 1},
      {"PgDn shows the next page", Numbered(30), {KeyPgDn}, rows(12, 11), 12, 1},
      {"PgDn near the end stops at the last page", Numbered(99),
       Join({Repeat(KeyDown, 94), {KeyPgDn}}), rows(89, 11), 99, 11},
      {"PgDn near the end from mid-area first brings the last page", Numbered(99),
       Join({Repeat(KeyDown, 94), Repeat(KeyUp, 5), {KeyPgDn}}), rows(89, 11), 90, 2},
      {"PgUp near the top from mid-area first brings the first page", Numbered(30),
       Join({Repeat(KeyDown, 14), Repeat(KeyUp, 6), {KeyPgUp}}), rows(1, 11), 9, 9},
      {"a second PgDn then moves", Numbered(99),
       Join({Repeat(KeyDown, 94), Repeat(KeyUp, 5), {KeyPgDn, KeyPgDn}}), rows(89, 11), 99, 11},
      {"Ctrl-PgDn, then Ctrl-PgUp", Numbered(30), {KeyCtrlPgDn, KeyCtrlPgUp}, rows(1, 11), 1, 1},
      {"Ctrl-PgDn shows the last line on top", Numbered(30), {KeyCtrlPgDn}, rows(30, 1), 30, 1},
      {"Ctrl-A mid-area pushes the lines below down", Numbered(20), {KeyDown, KeyDown, KeyCtrlA},
       with(rows(1, 11), {{3, ""}, {4, "L3"}, {5, "L4"}, {6, "L5"}, {7, "L6"}, {8, "L7"},
                          {9, "L8"}, {10, "L9"}, {11, "L10"}}),
       3, 3},
      {"Enter on the bottom row scrolls the area up", Numbered(20),
       Join({Repeat(KeyDown, 10), {KeyEnter}}), with(rows(2, 11), {{11, ""}}), 12, 11},
      {"Ctrl-D mid-area pulls the next line into the bottom row", Numbered(20),
       {KeyDown, KeyDown, KeyCtrlD},
       with(rows(1, 11), {{3, "L4"}, {4, "L5"}, {5, "L6"}, {6, "L7"}, {7, "L8"}, {8, "L9"},
                          {9, "L10"}, {10, "L11"}, {11, "L12"}}),
       3, 3},
      {"Ctrl-D near the end leaves the bottom row empty", Numbered(5), {KeyCtrlD}, rows(2, 4), 1,
       1},
      {"typing shows at once", Numbered(3), {KeyDown, 'x', 'y'},
       with(rows(1, 3), {{2, "xyL2"}}), 2, 2},
  };
  for (const auto& c : cases) {
    Result r = Edit(c.text, c.keys);
    EXPECT_EQ(Area(), c.area) << c.what;
    EXPECT_EQ(r.line, c.line) << c.what;
    EXPECT_EQ(r.line - screen::Editor.firstLine + 1, c.row) << c.what;
    ASSERT_FALSE(Polls.empty());
    EXPECT_EQ(Polls.back().cursorRow, AreaRow + c.row - 1) << c.what;
    for (int col = AreaCol; col < AreaCol + AreaWidth; ++col)
      ASSERT_EQ(hl::AttrAt(AreaRow + AreaHeight - 1, col), AreaAttr) << c.what;
  }
}

TEST_F(MultiLineEditorTest, ScrollsSidewaysForAllLines) {
  std::string wide(100, '-');
  for (int i = 0; i < 100; i += 10) wide.replace(static_cast<size_t>(i), 2, std::to_string(i / 10) + "|");
  const std::string text = Lines({wide, "short", wide});
  // End: the cursor after column 100; every line is shown from column 28.
  Edit(text, {KeyEnd});
  EXPECT_EQ(AreaLine(1), wide.substr(27));
  EXPECT_EQ(AreaLine(2), "");
  EXPECT_EQ(AreaLine(3), wide.substr(27));
  EXPECT_EQ(Polls.back().cursorCol, AreaCol + AreaWidth - 1);
  // Home brings them all back.
  Edit(text, {KeyEnd, KeyHome});
  EXPECT_EQ(AreaLine(1), wide.substr(0, 74));
  EXPECT_EQ(AreaLine(3), wide.substr(0, 74));
  // Down keeps the view: the short line is shown from column 28 too.
  Edit(Lines({wide, std::string(40, 'a') + "BCD"}), {KeyEnd, KeyDown});
  EXPECT_EQ(AreaLine(2), "aaaaaaaaaaaaaBCD");
}

TEST_F(MultiLineEditorTest, RedrawGivesWayToTypedKeys) {
  const std::string wide(80, 'w'), other = std::string(79, 'o') + "Z";
  const std::string text = Lines({wide, other});
  // End puts the cursor after column 80 (view from column 8); each key typed there
  // shifts the view by one column. With the next key waiting, the other lines wait.
  Result r = Edit(text, {KeyEnd, 'x', 'y'});
  ASSERT_EQ(Polls.size(), 4u);  // End, x, y, F10
  auto otherFrom = [&](int first) { return RTrim(other.substr(static_cast<size_t>(first - 1), 74)); };
  EXPECT_EQ(Polls[1].area[1], otherFrom(8));                      // after End: all drawn
  EXPECT_EQ(Polls[2].area[0], RTrim((wide + "x").substr(8, 74)));  // after x: its line only
  EXPECT_EQ(Polls[2].area[1], otherFrom(8));
  EXPECT_EQ(Polls[3].area[1], otherFrom(8));  // after y: still waiting
  // The exit key completes the redraw.
  EXPECT_EQ(AreaLine(1), RTrim((wide + "xy").substr(9, 74)));
  EXPECT_EQ(AreaLine(2), otherFrom(10));
  EXPECT_EQ(r.text, Lines({wide + "xy", other}));

  // With no key waiting (the user looks at the screen), the redraw is whole each time.
  Polls.clear();
  hl::PushKey(KeyEnd);
  hl::PushKeys("x");
  hl::PushCall([&] { EXPECT_EQ(AreaLine(2), otherFrom(9)); });
  hl::PushKeys("y");
  hl::PushCall([&] { EXPECT_EQ(AreaLine(2), otherFrom(10)); });
  hl::PushKey(KeyF10);
  std::string edited = text;
  int changed = 0, exitKey = 0;
  screen::EditText(edited, AreaOptions(FormFlags), changed, exitKey);
  EXPECT_TRUE(hl::ScriptDone());

  // Backspace shifts the view back by one column: the same redraw.
  Result b = Edit(text, {KeyEnd, KeyBackspace, KeyBackspace});
  EXPECT_EQ(b.text, Lines({std::string(78, 'w'), other}));
  EXPECT_EQ(AreaLine(2), otherFrom(6));
}

// Long random runs of editing keys: whenever the user could look (before each key
// and after the exit key), every row of the area shows its line of the text from the
// first shown column, the cursor's row excepted until its line is stored; the text
// stays within its limits.
TEST_F(MultiLineEditorTest, AreaAlwaysShowsTheText) {
  struct Geometry {
    int height, width, maxLines, maxLen;
  } geometries[] = {{11, 74, 99, 254}, {4, 8, 12, 20}, {3, 5, 3, 6}};
  const int keys[] = {KeyUp, KeyDown, KeyPgUp, KeyPgDn, KeyCtrlPgUp, KeyCtrlPgDn, KeyEnter,
                      KeyCtrlA, KeyCtrlD, KeyDel, KeyLeft, KeyRight, KeyHome, KeyEnd,
                      KeyBackspace, KeyIns, KeyCtrlEnd, 'a', 'b', ' ', 'c', 'd'};
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (const auto& g : geometries) {
    for (int run = 0; run < 20; ++run) {
      std::string text = Numbered(static_cast<int>(next(static_cast<uint32_t>(g.maxLines))));
      // Now and then a text no editor wrote: more lines than allowed, a line over
      // the limit, empty lines at both ends.
      if (run % 4 == 3)
        text = Sep + Numbered(2 * g.maxLines) + Sep + std::string(2 * g.maxLen + 7, 'q') + Sep + Sep;
      std::string start = text;
      int startLines = 1, longest = 0;
      for (char ch : start) startLines += ch == LineMark;
      auto lineOf = [&text](int n) {
        std::string item;
        int none = 0;
        std::string copy = text;
        ScanItem(copy, n, ScanEmptyWhenNone, Sep, item, none);
        return item;
      };
      auto check = [&](bool wholeArea) {
        const auto& e = screen::Editor;
        int cursorRow = e.currentLine - e.firstLine + 1;
        ASSERT_GE(cursorRow, 1);
        ASSERT_LE(cursorRow, g.height);
        for (int k = 1; k <= g.height; ++k) {
          if (k == cursorRow && !wholeArea) continue;
          std::string shown = Mid(lineOf(e.firstLine + k - 1), e.firstCol, g.width);
          ASSERT_EQ(RTrim(Cols(AreaRow + k - 1, AreaCol, AreaCol + g.width - 1)), RTrim(shown))
              << "row " << k << " run " << run << " from " << start;
        }
        ASSERT_EQ(hl::CursorRow(), AreaRow + cursorRow - 1);
        ASSERT_EQ(hl::CursorCol(), AreaCol + e.cursorCol - e.firstCol);
      };
      int count = 300;
      for (int i = 0; i < count; ++i) {
        hl::PushKey(keys[next(sizeof keys / sizeof keys[0])]);
        // Mostly typed ahead, so that redraws give way; now and then a look.
        if (next(8) == 0) hl::PushCall([&] { check(false); });
      }
      hl::PushKey(KeyF10);
      int changed = 0, exitKey = 0;
      screen::EditText(text,
                       {.row = AreaRow,
                        .col = AreaCol,
                        .height = g.height,
                        .width = g.width,
                        .maxLen = g.maxLen,
                        .maxLines = g.maxLines,
                        .separator = LineMark,
                        .attr = AreaAttr,
                        .exitKeys = ExitKeys,
                        .flags = FormFlags},
                       changed, exitKey);
      ASSERT_TRUE(hl::ScriptDone());
      check(true);
      int lines = 1;
      for (char ch : text) lines += ch == LineMark;
      EXPECT_LE(lines, std::max(g.maxLines, startLines));
      for (const std::string& line : [&] {
             std::vector<std::string> all;
             for (int n = 1; n <= startLines; ++n) {
               std::string item;
               int none = 0;
               std::string copy = start;
               ScanItem(copy, n, ScanEmptyWhenNone, Sep, item, none);
               all.push_back(item);
             }
             return all;
           }())
        longest = std::max(longest, Len(line));
      for (int n = 1; n <= lines; ++n) EXPECT_LE(Len(lineOf(n)), std::max(g.maxLen, longest));
      EXPECT_TRUE(text.empty() || text.back() != LineMark);
      if (HasFailure()) return;
    }
  }
}

TEST_F(MultiLineEditorTest, LineColumnIndicator) {
  struct IndicatorCase {
    std::vector<int> keys;
    std::string shown;
  } cases[] = {
      {{}, "Line 1   Column 1  "},
      {Join({Repeat(KeyDown, 11), Repeat(KeyRight, 4)}), "Line 12  Column 5  "},
      {Join({Repeat(KeyPgDn, 9)}), "Line 99  Column 1  "},
      {Join({{KeyDown}, Repeat(KeyRight, 99)}), "Line 2   Column 100"},
  };
  for (const auto& c : cases) {
    Edit("", c.keys);
    EXPECT_EQ(Indicator(), c.shown);
    EXPECT_EQ(hl::AttrAt(IndicatorRow, IndicatorCol), AreaAttr);
  }
  // None without a row for it.
  testsupport::ResetScreen();
  screen::Editor = screen::EditorState{};
  hl::PushKey(KeyF10);
  std::string text = "A";
  int changed = 0, exitKey = 0;
  screen::EditText(text, AreaOptions(FormFlags, false), changed, exitKey);
  EXPECT_EQ(hl::ScreenText().find("Line"), std::string::npos);
}

TEST_F(MultiLineEditorTest, ResumeAfterTheCallerChangedTheText) {
  // Ctrl-R on line 14: the caller puts received lines in and comes back.
  Result r = Edit(Numbered(20), Join({Repeat(KeyDown, 13), {KeyRight}}), KeyCtrlR);
  EXPECT_EQ(r.exitKey, KeyCtrlR);
  EXPECT_EQ(screen::Editor.firstLine, 4);
  std::string text = Numbered(20, 101);
  hl::PushKeys("x");
  hl::PushKey(KeyF10);
  int changed = 0, exitKey = 0;
  screen::EditText(text, AreaOptions(FormFlags | screen::EditResume), changed, exitKey);
  std::vector<std::string> expected;
  for (int i = 104; i <= 114; ++i) expected.push_back("L" + std::to_string(i));
  // The received text is shown from the same view, the cursor where it was.
  expected[10] = "Lx114";
  EXPECT_EQ(Area(), expected);
  EXPECT_EQ(Indicator(), "Line 14  Column 3  ");
  EXPECT_EQ(changed, -1);
  EXPECT_EQ(exitKey, KeyF10);

  // Back to the text it started with: unchanged, as compared with the first call's.
  text = Numbered(20);
  hl::PushKey(KeyEsc);
  screen::EditText(text, AreaOptions(FormFlags | screen::EditResume), changed, exitKey);
  EXPECT_EQ(changed, 0);
}

TEST_F(MultiLineEditorTest, DisplayOnlyShowsTheFirstLines) {
  std::string text = Numbered(15);
  int changed = 5, exitKey = 5;
  hl::PushKeys("x");
  screen::EditText(text, AreaOptions(screen::EditDisplayOnly), changed, exitKey);
  EXPECT_EQ(AreaLine(1), "L1");
  EXPECT_EQ(AreaLine(11), "L11");
  EXPECT_EQ(exitKey, 0);
  EXPECT_EQ(changed, 5);
  EXPECT_FALSE(hl::ScriptDone());
  EXPECT_FALSE(hl::CursorVisible());
}

}  // namespace
