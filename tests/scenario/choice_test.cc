#include "screen/choice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "common/hooks.h"
#include "common/keycodes.h"
#include "common/text.h"
#include "exec/substitute.h"
#include "exec/state.h"
#include "platform/headless.h"
#include "platform/state.h"
#include "platform/video.h"
#include "screen/keyboard.h"
#include "screen/windows.h"
#include "screen/state.h"
#include "settings/setup.h"
#include "startup/setup.h"
#include "support/state.h"

namespace {

namespace hl = platform::headless;

constexpr int KeyF3 = common::KeyF1 + 2;
constexpr int IdAttr = 13, ItemAttr = 3, BarAttr = 112, WindowAttr = 5;

std::vector<std::set<int>> DirtyAtPoll;
void RecordDirtyRows(std::string&) {
  std::set<int> rows;
  for (int r = 0; r < platform::ScreenRows; ++r)
    if (platform::state::Dirty[r].from <= platform::state::Dirty[r].to) rows.insert(r + 1);
  DirtyAtPoll.push_back(rows);
}

struct RunResult {
  int choice, cur, key;
};

class Choice : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetScreen();
    settings::ScreenSave = 0;
    common::StatusHook = nullptr;
    screen::PendingKeys.clear();
    screen::ChoiceLevelCount = 0;
    screen::CurrentChoiceLevel = 0;
    screen::ChoiceLayout = screen::ChoiceLayoutState{};
    for (auto& v : exec::Variables) v.clear();
    for (auto& p : exec::Parameters) p.clear();
    DirtyAtPoll.clear();
  }
  void TearDown() override { common::StatusHook = nullptr; }

  // Items 1..count: "Entry n" padded to width.
  void MakeItems(int count, int width = 30) {
    items_.assign(count + 1, "");
    for (int i = 1; i <= count; ++i) items_[i] = common::TextField("Entry " + std::to_string(i), width);
  }

  // The full-screen menu window with a list of count items.
  void Menu(int count, int idType = 0, int item = 1, int width = 30) {
    MakeItems(count, width);
    screen::OpenWindow(screen::MenuWindow, WindowAttr, {.border = screen::DoubleBorder});
    screen::ChoiceLevelPush(IdAttr, ItemAttr, BarAttr);
    screen::ChoiceListInit(item, items_.data(), count, width, idType, 0);
  }

  RunResult Run(int moveExit = 0) {
    RunResult r{-9, -9, -9};
    screen::ChoiceListRun(r.choice, r.cur, r.key, items_.data(), moveExit);
    return r;
  }

  static unsigned char Ch(int row, int col) { return platform::CellAt(row, col).ch; }
  static std::string Text(int row, int col, int count) {
    std::string s;
    for (int c = col; c < col + count; ++c) s += static_cast<char>(Ch(row, c));
    return s;
  }

  std::vector<std::string> items_;
};

// Where item i of a menu stands (absolute screen position of its first character).
struct Place {
  int item, row, col;
  const char* text;
};

struct LayoutCase {
  int count, width;
  std::vector<Place> places;
  int cutAt;  // absolute column that must stay blank right of item 1 (0 = no check)
};

class ChoiceLayout : public Choice, public testing::WithParamInterface<LayoutCase> {};

TEST_P(ChoiceLayout, ColumnsAndPositions) {
  const LayoutCase& c = GetParam();
  Menu(c.count, 0, 1, c.width);
  for (const Place& p : c.places) {
    EXPECT_EQ(Text(p.row, p.col, common::Len(p.text)), p.text) << "item " << p.item;
    EXPECT_EQ(hl::AttrAt(p.row, p.col), p.item == 1 ? BarAttr : IdAttr) << "item " << p.item;
    if (p.item != 1) {
      EXPECT_EQ(hl::AttrAt(p.row, p.col + 2), ItemAttr);
    }
    // Nothing just before the item.
    EXPECT_EQ(Ch(p.row, p.col - 1), ' ');
  }
  if (c.cutAt) {
    EXPECT_EQ(Ch(c.places[0].row, c.cutAt), ' ');
    EXPECT_EQ(hl::AttrAt(c.places[0].row, c.cutAt), WindowAttr);
    EXPECT_EQ(hl::AttrAt(c.places[0].row, c.cutAt - 1), BarAttr);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChoiceLayout,
    testing::Values(
        // One column, centred: left offset 24, top offset 9.
        LayoutCase{5, 30, {{1, 10, 25, "A Entry 1"}, {5, 14, 25, "E Entry 5"}}, 0},
        LayoutCase{12, 30, {{1, 7, 25, "A Entry 1"}, {12, 18, 25, "L Entry 12"}}, 0},
        // 40 items: only 36, two columns of 18, column width 38.
        LayoutCase{40,
                   30,
                   {{1, 4, 5, "A Entry 1"},
                    {18, 21, 5, "R Entry 18"},
                    {19, 4, 43, "S Entry 19"},
                    {26, 11, 43, "Z Entry 26"},
                    {27, 12, 43, "0 Entry 27"},
                    {36, 21, 43, "9 Entry 36"}},
                   0},
        // Items wider than a column are cut to column width - 1.
        LayoutCase{40, 50, {{1, 4, 3, "A Entry 1"}, {19, 4, 41, "S Entry 19"}}, 40}));

TEST_F(Choice, Type0ShowsAndAcceptsOnly36) {
  Menu(40);
  EXPECT_EQ(Text(22, 43, 1), " ");  // no row 19 in the second column
  hl::PushKeys("9");
  RunResult r = Run();
  EXPECT_EQ(r.choice, 36);
  EXPECT_EQ(r.cur, 36);
  EXPECT_EQ(hl::AttrAt(21, 43), BarAttr);
  hl::PushKeys("b");
  EXPECT_EQ(Run().choice, 2);
  hl::PushKeys("0");
  EXPECT_EQ(Run().choice, 27);
}

TEST_F(Choice, TypedIdentifierBeyondTheCountChoosesNothing) {
  Menu(5);
  hl::PushKeys("z");
  RunResult r = Run();
  EXPECT_EQ(r.choice, 0);
  EXPECT_EQ(r.key, 'z');
  EXPECT_EQ(r.cur, 1);
}

TEST_F(Choice, Type1FirstLetterChoosesTheFirstMatch) {
  items_ = {"", "Apple", "Banana", "avocado", "Cherry"};
  screen::OpenWindow(screen::MenuWindow, WindowAttr, {.border = screen::DoubleBorder});
  screen::ChoiceLevelPush(IdAttr, ItemAttr, BarAttr);
  screen::ChoiceListInit(2, items_.data(), 4, 10, 1, 0);
  // Items at column 2 + (77 - 10 - 1) / 2 = 35, rows from 1 + (22 - 4) / 2 = 10.
  EXPECT_EQ(Text(11, 36, 5), "Apple");
  EXPECT_EQ(hl::AttrAt(11, 36), IdAttr);
  EXPECT_EQ(hl::AttrAt(11, 37), ItemAttr);
  EXPECT_EQ(hl::AttrAt(12, 36), BarAttr);
  struct {
    char key;
    int choice;
  } cases[] = {{'a', 1}, {'A', 1}, {'b', 2}, {'c', 4}, {'q', 0}, {'\r', 4}};
  for (auto& c : cases) {
    hl::PushKeys(std::string(1, c.key));
    EXPECT_EQ(Run().choice, c.choice) << c.key;
  }
}

TEST_F(Choice, Type2Identifiers) {
  // Display width 33: left offset 2 + (77 - 33 - 1) / 2 = 23.
  Menu(12, 2);
  EXPECT_EQ(Text(7, 24, 10), "01 Entry 1");
  EXPECT_EQ(Text(15, 24, 10), "09 Entry 9");
  EXPECT_EQ(Text(18, 24, 11), "12 Entry 12");
  EXPECT_EQ(hl::AttrAt(8, 25), IdAttr);
  EXPECT_EQ(hl::AttrAt(8, 26), ItemAttr);
  screen::CloseWindow();
  screen::ChoiceLevelPop();
  Menu(9, 2);
  EXPECT_EQ(Text(8, 24, 9), "1 Entry 1");
  EXPECT_EQ(Text(16, 24, 9), "9 Entry 9");
  hl::PushKeys("5");
  EXPECT_EQ(Run().choice, 5);
}

TEST_F(Choice, Type2TwoDigitEntry) {
  struct {
    std::string keys;
    int choice, key;
  } cases[] = {{"07", 7, '0'}, {"12", 12, '1'}, {"15", 0, '1'}, {"1x", 0, 'x'}, {"1\r", 3, 13}};
  for (auto& c : cases) {
    SetUp();
    Menu(12, 2, 3);
    hl::PushKeys(c.keys);
    RunResult r = Run();
    EXPECT_EQ(r.choice, c.choice) << c.keys;
    EXPECT_EQ(r.key, c.key) << c.keys;
    EXPECT_TRUE(hl::ScriptDone()) << c.keys;
    screen::CloseWindow();
  }
}

TEST_F(Choice, Type2SecondKeyIsPushedBackReplacingPendingKeys) {
  Menu(12, 2);
  screen::PendingKeys = "1";
  hl::PushKey(common::KeyDown);
  screen::PendingKeys += "";
  RunResult r = Run(-1);  // "1", then Down is not a digit: pushed back, then it moves
  EXPECT_EQ(r.key, 255);
  EXPECT_EQ(r.cur, 2);
  EXPECT_TRUE(screen::PendingKeys.empty());
}

TEST_F(Choice, Type3KeyCodeItems) {
  items_ = {"", "\x1E" "Alt-A  Backup", "\x30" "Alt-B  Restore"};
  screen::OpenWindow(screen::MenuWindow, WindowAttr, {.border = screen::DoubleBorder});
  screen::ChoiceLevelPush(IdAttr, ItemAttr, BarAttr);
  screen::ChoiceListInit(1, items_.data(), 2, 15, 3, 0);
  // Display width 14: left offset 2 + (77 - 14 - 1) / 2 = 33, top 1 + (22 - 2) / 2 = 11.
  EXPECT_EQ(Text(12, 34, 12), "Alt-A  Backu");
  EXPECT_EQ(Text(13, 34, 14), "Alt-B  Restore");
  EXPECT_EQ(hl::AttrAt(13, 34), IdAttr);
  EXPECT_EQ(hl::AttrAt(13, 38), IdAttr);
  EXPECT_EQ(hl::AttrAt(13, 39), ItemAttr);
  hl::PushKey(255 + 48);  // Alt-B
  RunResult r = Run();
  EXPECT_EQ(r.choice, 2);
  EXPECT_EQ(r.key, 303);
  hl::PushKey(255 + 46);  // Alt-C: no such item
  r = Run();
  EXPECT_EQ(r.choice, 0);
  EXPECT_EQ(r.key, 301);
  hl::PushKey(common::KeyUp);
  hl::PushKeys("\r");
  EXPECT_EQ(Run().choice, 1);
}

TEST_F(Choice, ItemsAreShownSubstituted) {
  exec::Variables[1] = "World";
  items_ = {"", "Hello &1", "Plain"};
  screen::OpenWindow(screen::MenuWindow, WindowAttr, {.border = screen::DoubleBorder});
  screen::ChoiceLevelPush(IdAttr, ItemAttr, BarAttr);
  screen::ChoiceListInit(1, items_.data(), 2, 11, 0, 0);
  EXPECT_NE(hl::ScreenText().find("A Hello World"), std::string::npos);
}

struct MoveCase {
  int start, key, cur;
};

class ChoiceMoves : public Choice, public testing::WithParamInterface<MoveCase> {};

// 35 items: two columns of 18 (P = 36, the last cell empty).
TEST_P(ChoiceMoves, BarMovesAsTheKeySays) {
  const MoveCase& c = GetParam();
  Menu(35, 0, c.start);
  hl::PushKey(c.key);
  RunResult r = Run(-1);
  EXPECT_EQ(r.cur, c.cur);
  EXPECT_EQ(r.choice, 0);
  EXPECT_EQ(r.key, 255);
  int row = 3 + (c.cur - 1) % 18 + 1, col = c.cur <= 18 ? 5 : 43;
  EXPECT_EQ(hl::AttrAt(row, col), BarAttr);
  int oldRow = 3 + (c.start - 1) % 18 + 1, oldCol = c.start <= 18 ? 5 : 43;
  EXPECT_EQ(hl::AttrAt(oldRow, oldCol), IdAttr);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChoiceMoves,
    testing::Values(MoveCase{1, common::KeyUp, 35}, MoveCase{35, common::KeyDown, 1},
                    MoveCase{5, common::KeyDown, 6}, MoveCase{6, common::KeyUp, 5},
                    MoveCase{1, common::KeyLeft, 18},  // P = 36 does not exist
                    MoveCase{2, common::KeyLeft, 19}, MoveCase{20, common::KeyLeft, 2},
                    MoveCase{18, common::KeyLeft, 35}, MoveCase{1, common::KeyRight, 19},
                    MoveCase{20, common::KeyRight, 3}, MoveCase{35, common::KeyRight, 18},
                    MoveCase{18, common::KeyRight, 1}, MoveCase{25, common::KeyPgUp, 19},
                    MoveCase{25, common::KeyPgDn, 35}, MoveCase{3, common::KeyPgDn, 18},
                    MoveCase{7, common::KeyHome, 1}, MoveCase{7, common::KeyEnd, 35},
                    MoveCase{25, common::KeyCtrlLeft, 7}, MoveCase{7, common::KeyCtrlRight, 25},
                    MoveCase{17, common::KeyCtrlRight, 35}));

// Four columns asked for five items: columns of 2, 2, 1 and none. Left and
// Ctrl-Right step back over every column that is too short.
TEST_F(Choice, ShortColumnsAreSteppedOver) {
  MakeItems(5, 10);
  screen::OpenWindow(screen::MenuWindow, WindowAttr, {.border = screen::DoubleBorder});
  screen::ChoiceLevelPush(IdAttr, ItemAttr, BarAttr);
  struct {
    int start, key, cur;
  } cases[] = {{1, common::KeyLeft, 4},      {2, common::KeyCtrlRight, 4},
               {1, common::KeyCtrlRight, 5}, {5, common::KeyRight, 2},
               {2, common::KeyLeft, 5}};
  for (auto& c : cases) {
    screen::ChoiceListInit(c.start, items_.data(), 5, 10, 0, 4);
    hl::PushKey(c.key);
    EXPECT_EQ(Run(-1).cur, c.cur) << c.start << " " << c.key;
  }
}

TEST_F(Choice, MoveExitOneLeavesOnUpAndDown) {
  Menu(5, 0, 3);
  hl::PushKey(common::KeyUp);
  RunResult r = Run(1);
  EXPECT_EQ(r.choice, 3);
  EXPECT_EQ(r.cur, 3);
  EXPECT_EQ(r.key, common::KeyUp);
  hl::PushKey(common::KeyDown);
  r = Run(1);
  EXPECT_EQ(r.choice, 3);
  EXPECT_EQ(r.key, common::KeyDown);
  // Other moves stay inside.
  hl::PushKey(common::KeyEnd);
  hl::PushKeys("\x1b");
  r = Run(1);
  EXPECT_EQ(r.choice, 0);
  EXPECT_EQ(r.cur, 5);
  EXPECT_EQ(r.key, common::KeyEsc);
}

TEST_F(Choice, MoveExitMinusOneReturnsOnEveryMove) {
  Menu(5, 0, 1);
  for (int expected : {2, 3}) {
    hl::PushKey(common::KeyDown);
    RunResult r = Run(-1);
    EXPECT_EQ(r.key, 255);
    EXPECT_EQ(r.choice, 0);
    EXPECT_EQ(r.cur, expected);
  }
  hl::PushKeys("\r");
  RunResult r = Run(-1);
  EXPECT_EQ(r.choice, 3);
  EXPECT_EQ(r.key, 13);
  // A key that moves nothing and chooses nothing just leaves.
  hl::PushKey(KeyF3);
  r = Run(-1);
  EXPECT_EQ(r.choice, 0);
  EXPECT_EQ(r.key, KeyF3);
}

TEST_F(Choice, MovingTheBarRedrawsTwoItems) {
  Menu(12, 0, 4);
  platform::Present();
  common::StatusHook = RecordDirtyRows;
  hl::PushKey(common::KeyDown);
  hl::PushKeys("\x1b");
  Run();
  ASSERT_EQ(DirtyAtPoll.size(), 2u);
  EXPECT_TRUE(DirtyAtPoll[0].empty());
  EXPECT_EQ(DirtyAtPoll[1], (std::set<int>{10, 11}));  // items 4 and 5
}

TEST_F(Choice, LevelsNestAndKeepTheirState) {
  Menu(5, 0, 3);
  // An inner list in its own window.
  std::vector<std::string> inner = {"", "One", "Two"};
  screen::OpenWindow({.row = 5, .col = 40, .height = 6, .width = 20}, 0x1F);
  screen::ChoiceLevelPush(1, 2, 0x70);
  screen::ChoiceListInit(2, inner.data(), 2, 3, 1, 0);
  EXPECT_EQ(screen::CurrentChoiceLevel, 2);
  hl::PushKeys("o");
  int choice, cur, key;
  screen::ChoiceListRun(choice, cur, key, inner.data(), 0);
  EXPECT_EQ(choice, 1);
  screen::ChoiceLevelPop();
  screen::CloseWindow();
  EXPECT_EQ(screen::CurrentChoiceLevel, 1);
  // The outer list carries on from its own item, laid out for its own window.
  hl::PushKey(common::KeyDown);
  RunResult r = Run(-1);
  EXPECT_EQ(r.cur, 4);
  EXPECT_EQ(hl::AttrAt(13, 25), BarAttr);
  EXPECT_EQ(hl::AttrAt(12, 25), IdAttr);
}

TEST_F(Choice, SixthLevelEndsTheProgram) {
  for (int i = 1; i <= 5; ++i) screen::ChoiceLevelPush(1, 2, 3);
  EXPECT_THROW(screen::ChoiceLevelPush(1, 2, 3), hl::ProcessEnded);
  auto lines = hl::PrintedLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Maximum number of menus reached - increase dimension to: 6");
}

TEST_F(Choice, EmptyListLeavesOnAnyKey) {
  items_ = {""};
  screen::OpenWindow(screen::MenuWindow, WindowAttr, {.border = screen::DoubleBorder});
  screen::ChoiceLevelPush(IdAttr, ItemAttr, BarAttr);
  screen::ChoiceListInit(1, items_.data(), 0, 10, 4, 0);
  for (int key : {common::KeyDown, common::KeyLeft, common::KeyEnter, int{'a'}}) {
    hl::PushKey(key);
    RunResult r = Run();
    EXPECT_EQ(r.choice, 0);
  }
}

// Items of width 0 in a short window, or in a grid: a layout must still be computed
// (a stale one of zero rows used to divide by zero on the first key).
TEST_F(Choice, ZeroWidthItemsAreStillLaidOut) {
  struct {
    int height, idType;
  } cases[] = {{4, 1}, {3, 1}, {7, 4}};
  for (auto& c : cases) {
    SetUp();
    items_ = {"", "a", "b", "c"};
    screen::OpenWindow({.row = 1, .col = 1, .height = c.height, .width = 40}, WindowAttr);
    screen::ChoiceLevelPush(IdAttr, ItemAttr, BarAttr);
    screen::ChoiceListInit(1, items_.data(), 3, 0, c.idType, 0);
    EXPECT_GE(screen::ChoiceLayout.rows, 1) << c.height;
    EXPECT_GE(screen::ChoiceLayout.perPage, 3) << c.height;
    for (int key : {common::KeyPgDn, common::KeyCtrlLeft, common::KeyEnd}) hl::PushKey(key);
    hl::PushKeys("\x1b");
    RunResult r = Run();
    EXPECT_EQ(r.cur, 3) << c.height;
    EXPECT_EQ(r.key, common::KeyEsc);
  }
}

// Grid (type 4): window of 7 x 40, four columns, 30 items: 5 rows of a page (P = 20),
// column width 9, items at window column 2 + 9 (c - 1), window row r.
class Grid : public Choice {
 protected:
  void Open(int count, int item = 1) {
    items_.assign(count + 1, "");
    for (int i = 1; i <= count; ++i) items_[i] = "F" + common::NumberField(i, 2) + "     ";
    screen::OpenWindow({.row = 1, .col = 1, .height = 7, .width = 40}, WindowAttr);
    screen::ChoiceLevelPush(IdAttr, ItemAttr, BarAttr);
    screen::ChoiceListInit(item, items_.data(), count, 8, 4, 4);
  }
  // What stands at page position (row, column) of the grid.
  std::string At(int row, int column) { return Text(1 + row, 3 + 9 * (column - 1), 3); }
  int AttrAtCell(int row, int column) { return hl::AttrAt(1 + row, 3 + 9 * (column - 1)); }
};

TEST_F(Grid, FirstPage) {
  Open(30);
  EXPECT_EQ(At(1, 1), "F01");
  EXPECT_EQ(At(1, 4), "F04");
  EXPECT_EQ(At(2, 1), "F05");
  EXPECT_EQ(At(5, 4), "F20");
  EXPECT_EQ(AttrAtCell(1, 1), BarAttr);
  EXPECT_EQ(AttrAtCell(1, 2), ItemAttr);
}

TEST_F(Grid, DownOffThePageScrollsOneRow) {
  Open(30, 17);
  char mark = '@', attr = 0x4E;
  platform::PutCells(4, 11, &mark, &attr, 1);  // in the gap between columns, list row 3
  hl::PushKey(common::KeyDown);
  RunResult r = Run(-1);
  EXPECT_EQ(r.cur, 21);
  EXPECT_EQ(screen::ChoiceLevel[screen::CurrentChoiceLevel].firstShown, 5);
  EXPECT_EQ(At(1, 1), "F05");
  EXPECT_EQ(At(5, 1), "F21");
  EXPECT_EQ(At(5, 4), "F24");
  EXPECT_EQ(AttrAtCell(5, 1), BarAttr);
  EXPECT_EQ(AttrAtCell(4, 1), ItemAttr);  // 17 lost its bar
  // Scrolled, not redrawn: the mark moved up with its row.
  EXPECT_EQ(Ch(3, 11), '@');
  EXPECT_EQ(Ch(4, 11), ' ');
  // And back up: scrolled down again.
  hl::PushKey(common::KeyUp);
  hl::PushKey(common::KeyUp);
  hl::PushKey(common::KeyUp);
  hl::PushKey(common::KeyUp);
  hl::PushKey(common::KeyUp);
  for (int i = 0; i < 5; ++i) r = Run(-1);
  EXPECT_EQ(r.cur, 1);
  EXPECT_EQ(screen::ChoiceLevel[screen::CurrentChoiceLevel].firstShown, 1);
  EXPECT_EQ(At(1, 1), "F01");
  EXPECT_EQ(Ch(4, 11), '@');
}

TEST_F(Grid, PagingShiftsTheLastPageToEndWithTheLastRow) {
  Open(30, 2);
  hl::PushKey(common::KeyPgDn);
  RunResult r = Run(-1);
  EXPECT_EQ(r.cur, 22);
  EXPECT_EQ(screen::ChoiceLevel[screen::CurrentChoiceLevel].firstShown, 13);
  EXPECT_EQ(At(1, 1), "F13");
  EXPECT_EQ(At(5, 2), "F30");
  EXPECT_EQ(At(5, 3), "   ");
  EXPECT_EQ(AttrAtCell(3, 2), BarAttr);

  hl::PushKey(common::KeyPgDn);  // on the last page: the same column in the last row
  r = Run(-1);
  EXPECT_EQ(r.cur, 30);
  EXPECT_EQ(AttrAtCell(5, 2), BarAttr);

  hl::PushKey(common::KeyPgUp);
  r = Run(-1);
  EXPECT_EQ(r.cur, 10);
  EXPECT_EQ(screen::ChoiceLevel[screen::CurrentChoiceLevel].firstShown, 1);
  EXPECT_EQ(At(1, 1), "F01");
  EXPECT_EQ(AttrAtCell(3, 2), BarAttr);

  hl::PushKey(common::KeyPgUp);  // on the first page: the same column in the first row
  r = Run(-1);
  EXPECT_EQ(r.cur, 2);
}

TEST_F(Grid, RowAndEndKeys) {
  Open(30, 6);
  struct {
    int key, cur;
  } steps[] = {{common::KeyCtrlLeft, 5},  {common::KeyCtrlRight, 8}, {common::KeyLeft, 7},
               {common::KeyRight, 8},     {common::KeyUp, 4},        {common::KeyEnd, 30},
               {common::KeyHome, 1}};
  for (auto& s : steps) {
    hl::PushKey(s.key);
    EXPECT_EQ(Run(-1).cur, s.cur) << s.key;
  }
  hl::PushKey(common::KeyEnd);
  Run(-1);
  EXPECT_EQ(At(5, 2), "F30");
}

TEST_F(Grid, KeysThatLeaveAreRaised) {
  struct {
    int start, key, returned;
  } cases[] = {{1, common::KeyLeft, 585},   {1, KeyF3, 571},
               {2, common::KeyUp, 582},     {30, common::KeyRight, 587},
               {30, common::KeyDown, 590},  {3, common::KeyDel, 338 + 255}};
  for (auto& c : cases) {
    SetUp();
    Open(30, c.start);
    hl::PushKey(c.key);
    RunResult r = Run(1);  // moveExit 1 changes nothing in a grid
    EXPECT_EQ(r.key, c.returned);
    EXPECT_EQ(r.choice, 0);
    EXPECT_EQ(r.cur, c.start);
  }
  SetUp();
  Open(30, 3);
  hl::PushKeys("x");
  RunResult r = Run();
  EXPECT_EQ(r.key, 'x');
  EXPECT_EQ(r.choice, 0);
  hl::PushKeys("\r");
  EXPECT_EQ(Run().choice, 3);
}

TEST_F(Grid, DownOnTheLastRowOfAPageShowsTheRest) {
  Open(22, 19);
  hl::PushKey(common::KeyDown);
  hl::PushKeys("\x1b");
  RunResult r = Run();
  EXPECT_EQ(r.cur, 19);
  EXPECT_EQ(r.key, common::KeyEsc);
  EXPECT_EQ(screen::ChoiceLevel[screen::CurrentChoiceLevel].firstShown, 5);
  EXPECT_EQ(At(5, 2), "F22");
  EXPECT_EQ(AttrAtCell(5, 2), ItemAttr);
  EXPECT_EQ(AttrAtCell(4, 3), BarAttr);  // 19, one row higher now
}

class MenuBar : public Choice {
 protected:
  void Begin(int item = 1) {
    screen::MenuBar[1] = "Add";
    screen::MenuBar[2] = "Update";
    screen::MenuBar[3] = "Delete";
    screen::MenuBar[4] = "Add a selection";
    screen::MenuBar[5] = "Update the highlighted selection";
    screen::MenuBar[6] = "Delete it";
    screen::OpenWindow(screen::SystemBarWindow, settings::Colours[settings::SystemWindow],
                       {.border = screen::DoubleBorder});
    screen::ChoiceMenuBegin("System", 3, 6, 3, item);
  }
  static int Title() { return settings::Colours[settings::SystemTitle]; }
};

TEST_F(MenuBar, EntriesStandOneAfterAnother) {
  Begin(2);
  EXPECT_EQ(Text(1, 1, 1), "\xDA");  // top edge redrawn single
  EXPECT_EQ(Text(1, 37, 8), " System ");
  EXPECT_EQ(hl::AttrAt(1, 37), Title());
  EXPECT_EQ(Text(2, 3, 3), "Add");
  EXPECT_EQ(Text(2, 9, 6), "Update");
  EXPECT_EQ(Text(2, 18, 6), "Delete");
  EXPECT_EQ(hl::AttrAt(2, 3), settings::Colours[settings::SystemId]);
  EXPECT_EQ(hl::AttrAt(2, 4), settings::Colours[settings::SystemDescription]);
  EXPECT_EQ(hl::AttrAt(2, 9), settings::Colours[settings::SystemBar]);
  EXPECT_EQ(Text(3, 3, 76), common::TextField("Update the highlighted selection", 76));
  EXPECT_EQ(hl::AttrAt(3, 3), Title());
  EXPECT_EQ(Text(3, 79, 2), " \xBA");
}

TEST_F(MenuBar, RunUpdatesTheDescriptionAndBeepsAtUnknownKeys) {
  Begin();
  hl::PushKey(common::KeyRight);
  hl::PushKeys("x");
  hl::PushKey(common::KeyRight);
  hl::PushKeys("\r");
  int choice = -1;
  screen::ChoiceMenuRun(choice, 3, screen::MenuBar);
  EXPECT_EQ(choice, 3);
  EXPECT_EQ(hl::BeepCount(), 1);
  EXPECT_EQ(Text(3, 3, 10), "Delete it ");
  EXPECT_EQ(hl::AttrAt(2, 18), settings::Colours[settings::SystemBar]);
}

TEST_F(MenuBar, FirstLetterChoosesAndEscCancels) {
  Begin();
  hl::PushKeys("u");
  int choice = -1;
  screen::ChoiceMenuRun(choice, 3, screen::MenuBar);
  EXPECT_EQ(choice, 2);
  EXPECT_EQ(Text(3, 3, 6), "Update");
  hl::PushKeys("\x1b");
  screen::ChoiceMenuRun(choice, 3, screen::MenuBar);
  EXPECT_EQ(choice, 0);
}

}  // namespace
