/*
 * Lays out items in the current window, paints them with a highlight bar and turns keys and mouse
 * clicks into a choice. A list takes a level with ChoiceLevelPush, gets its items with
 * ChoiceListInit, runs in ChoiceListRun and is given up with ChoiceLevelPop. The level entry keeps
 * what belongs to one list, while the single ChoiceLayout holds the geometry of the level laid out
 * last and is worked out again when another level becomes current. Key handlers work out the new
 * item number; ChoiceListSetCurrent and ChoiceListShow bring the screen up to date.
 */
#include "screen/choice.h"

#include <algorithm>

#include "common/hooks.h"
#include "common/keycodes.h"
#include "common/text.h"
#include "platform/console.h"
#include "screen/keyboard.h"
#include "screen/windows.h"
#include "screen/state.h"
#include "settings/setup.h"

namespace screen {

namespace {

using common::Len;

ChoiceLevelEntry& Level() {
  // Entry 0 stands in when no level has been pushed.
  if (CurrentChoiceLevel < 1 || CurrentChoiceLevel > MaxChoiceLevels) return ChoiceLevel[0];
  return ChoiceLevel[CurrentChoiceLevel];
}

const WindowEntry& Window() {
  if (CurrentWindow < 1 || CurrentWindow > MaxWindows) return WindowStack[0];
  return WindowStack[CurrentWindow];
}

int CeilDiv(int a, int b) { return a > 0 ? (a + b - 1) / b : -(-a / b); }

// Columns an identifier adds to the item text: a letter and a blank make 2, two digits and a blank
// 3. A key label loses its first byte, which is the key's code and is not shown.
int Overhead(int idType) {
  switch (idType) {
    case IdAlphaNumeric:
      return 2;
    case IdNumeric:
      return 3;
    case IdKeyLabel:
      return -1;
    default:
      return 0;
  }
}

// Columns, rows and column width for r usable rows and w usable columns; returns
// the width an item may use.
int Fit(int r, int w) {
  ChoiceLayoutState& l = ChoiceLayout;
  const ChoiceLevelEntry& lv = Level();
  if (r < 1) r = 1;
  int c = lv.columns == 0 ? CeilDiv(l.n, r) : (lv.columns > 0 ? lv.columns : l.n);
  if (c < 1) c = 1;
  int rows = CeilDiv(l.n, c);
  // Only a grid is cut to the window's rows and scrolls. Other lists keep rows for all their
  // items, so one page holds the whole list and firstShown stays 1.
  if (lv.idType == IdGrid && rows > r) rows = r;
  l.columns = c;
  l.rows = rows;
  // Each column carries one blank: 27 usable columns split in 3 give 1 + (27 - 3) / 3 = 9, of
  // which an item may use 8.
  l.columnWidth = 1 + (w - c) / c;
  return l.columnWidth - 1;
}

void Layout() {
  ChoiceLayoutState& l = ChoiceLayout;
  const ChoiceLevelEntry& lv = Level();
  l.valid = true;
  l.level = CurrentChoiceLevel;
  l.redraw = ChoiceRedraw::None;
  int n = std::max(lv.count, 0);
  if (lv.idType == IdAlphaNumeric) n = std::min(n, 36);
  if (lv.idType == IdGrid) n = std::min(n, MaxGridItems);
  l.n = n;
  int h = Window().height, w = Window().width, d = lv.displayWidth;
  if (h < 3) {
    int f = std::min(d, Fit(h, w - 1));
    l.topOffset = (h - l.rows) / 2;
    l.leftOffset = 1 + (l.columnWidth - f - 1) / 2;
  } else {
    int f = 0;
    // Some fit must be computed: an item width of 0 or less would otherwise keep the
    // columns and rows of whatever list was laid out before (none: zero rows).
    bool fitted = h > 4 && lv.idType != IdGrid;
    if (fitted) f = Fit(h - 4, w - 3);
    if (fitted && d <= f) {
      f = d;
    } else {
      int f0 = f;
      // The first try left a blank row above and below; this one uses all the rows inside the
      // frame, for fewer and wider columns. With 14 items 12 wide in a window of 10 rows by 30
      // columns, six rows give 3 columns of 8, too narrow, and eight rows give 2 columns of 12,
      // which fit. If the extra rows gain no width, the blank rows come back.
      f = Fit(h - 2, w - 3);
      if (d <= f || lv.idType == IdGrid)
        f = d;
      else if (f == f0)
        f = Fit(h - 4, w - 3);
    }
    l.leftOffset = 2 + (l.columnWidth - f - 1) / 2;
    l.topOffset = 1 + (h - 2 - l.rows) / 2;
  }
  if (n == l.columns && n > 1) l.leftOffset = h <= 2 ? 1 : 2;
  if (lv.idType == IdGrid) {
    l.leftOffset = 2;
    l.topOffset = 1;
  }
  l.perPage = l.columns * l.rows;
}

void EnsureLayout() {
  if (!ChoiceLayout.valid || ChoiceLayout.level != CurrentChoiceLevel) Layout();
}

int Clamp(int item) {
  int n = ChoiceLayout.n;
  if (n < 1) return 0;
  return std::clamp(item, 1, n);
}

// Where item i stands in the window and what it shows; false when it is not on the page.
bool PlaceItem(int i, const std::string* items, int& wrow, int& wcol, std::string& shown,
               std::string& id) {
  const ChoiceLayoutState& l = ChoiceLayout;
  const ChoiceLevelEntry& lv = Level();
  if (i < 1 || i > l.n) return false;
  int rel = i - lv.firstShown + 1;
  if (rel < 1 || rel > l.perPage) return false;  // not on the page

  std::string text = common::SubstituteHook ? common::SubstituteHook(items[i], true) : items[i];
  id.clear();
  shown.clear();
  switch (lv.idType) {
    case IdAlphaNumeric:
      // Items 1 to 26 get A to Z, item 27 gets 0 and item 36 gets 9; ChoiceListRun turns keys back
      // by the same rule.
      id = std::string(1, static_cast<char>(i <= 26 ? 'A' + i - 1 : '0' + i - 27));
      shown = id + " " + text;
      break;
    case IdFirstLetter:
      id = common::Left(text, 1);
      shown = text;
      break;
    case IdNumeric:
      // From 10 items on, numbers take two digits, 07 for item 7, because ChoiceListRun then waits
      // for a second key.
      id = (i > 9 || l.n < 10) ? std::to_string(i) : "0" + std::to_string(i);
      shown = id + " " + text;
      break;
    case IdKeyLabel: {
      shown = common::Mid(text, 2);
      int blank = common::InStr(shown, " ");
      id = blank > 0 ? common::Left(shown, blank - 1) : shown;
      break;
    }
    default:
      shown = text;
      break;
  }

  int column, row;
  // A grid fills row by row, other lists column by column: position 7 stands in row 3, column 1 of
  // a grid with 3 columns, but in row 2, column 2 of a list with 5 rows.
  if (lv.idType == IdGrid) {
    row = CeilDiv(rel, l.columns);
    column = rel - l.columns * (row - 1);
  } else {
    column = CeilDiv(rel, l.rows);
    row = rel - l.rows * (column - 1);
  }
  wcol = (column - 1) * l.columnWidth + l.leftOffset;
  wrow = row + l.topOffset - 1;
  if (lv.columns < 0) {
    wcol = l.leftOffset;
    // Adds up the items before this one, each with its identifier and the gap; columns is negative
    // here, so subtracting it widens. After items of 4 and 6 characters with a gap of 2 and no
    // overhead, the third starts 14 columns to the right.
    for (int j = 1; j < i; ++j) wcol += Len(items[j]) + Overhead(lv.idType) - lv.columns;
  } else if (l.n == l.columns && l.n > 1) {
    int space = std::min(lv.displayWidth, l.columnWidth - 1);
    wcol += (space - Len(shown) - 1) / 2;
  } else {
    int limit = std::min(l.columnWidth - 1, Window().width - wcol - 2);
    shown = common::Left(shown, limit);
    id = common::Left(id, limit);
  }
  return true;
}

void DrawItem(int i, const std::string* items, bool highlight) {
  int wrow = 0, wcol = 0;
  std::string shown, id;
  if (!PlaceItem(i, items, wrow, wcol, shown, id)) return;
  const ChoiceLevelEntry& lv = Level();
  if (highlight) {
    WriteInWindow(wrow, wcol, shown, lv.barAttr);
  } else {
    WriteInWindow(wrow, wcol, shown, lv.itemAttr);
    if (!id.empty()) WriteInWindow(wrow, wcol, id, lv.idAttr);
  }
}

// The item shown at a screen cell; 0 for none (a blank, the frame, another window).
int ItemAt(int row, int col, const std::string* items) {
  const ChoiceLevelEntry& lv = Level();
  const WindowEntry& w = Window();
  for (int i = lv.firstShown; i < lv.firstShown + ChoiceLayout.perPage && i <= ChoiceLayout.n; ++i) {
    int wrow = 0, wcol = 0;
    std::string shown, id;
    if (!PlaceItem(i, items, wrow, wcol, shown, id)) continue;
    int left = w.leftCol + wcol;
    if (row == w.topRow + wrow && col >= left && col < left + Len(shown)) return i;
  }
  return 0;
}

// A mouse event in the list: the wheel is Up or Down; a click on an item of a
// pop-up list or a menu bar chooses it, in a menu (the first window) it moves the
// bar there and a second click chooses. False when the event means nothing here.
bool MouseInList(int& key, int& cur, int& choice, bool& leave, bool& clicked, int moveExit,
                 const std::string* items) {
  const platform::MouseEvent event = platform::LastMouseEvent();
  if (ChoiceLayout.n < 1) return false;
  if (event.action == platform::MouseAction::WheelUp ||
      event.action == platform::MouseAction::WheelDown) {
    if (moveExit == 1) return false;  // Up and Down leave such a list
    // The wheel goes on as an arrow key and so moves the bar just as the keyboard does; clicked
    // stays false to let the key through.
    key = event.action == platform::MouseAction::WheelUp ? common::KeyUp : common::KeyDown;
    return true;
  }
  if (event.action != platform::MouseAction::Click) return false;
  int item = ItemAt(event.row, event.col, items);
  if (item == 0) return false;
  clicked = true;
  bool popUp = CurrentWindow > 1 || moveExit == -1;
  if (popUp || item == cur) {
    choice = item;
    key = common::KeyEnter;
    leave = true;
  } else {
    cur = item;
  }
  return true;
}

void DrawRange(int from, int to, const std::string* items) {
  for (int i = from; i <= to && i <= ChoiceLayout.n; ++i) DrawItem(i, items, false);
}

// The same column in the last row of a grid (one row higher when that is empty).
int LastRowSameColumn(int cur) {
  const ChoiceLayoutState& l = ChoiceLayout;
  // With 23 items in 5 columns, item 4 leads to 24, which does not exist, and so to 19, one row
  // higher.
  int column = (cur - 1) % l.columns + 1;
  int item = (CeilDiv(l.n, l.columns) - 1) * l.columns + column;
  if (item > l.n) item -= l.columns;
  return std::max(item, 1);
}

// Moving keys of a column-major list (types 0..3). Sets leave/choice for the rest.
void ListKey(int key, int& cur, int& choice, bool& leave, int moveExit,
             const std::string* items) {
  const ChoiceLayoutState& l = ChoiceLayout;
  const ChoiceLevelEntry& lv = Level();
  int n = l.n, c = l.columns, r = l.rows, p = l.perPage;
  auto rowOf = [&](int item) { return item - (CeilDiv(item, r) - 1) * r; };
  int next = cur;
  switch (key) {
    case common::KeyUp:
    case common::KeyDown:
      if (moveExit == 1) {
        leave = true;
        choice = cur;
        return;
      }
      if (key == common::KeyUp)
        next = cur > 1 ? cur - 1 : n;
      else
        next = cur < n ? cur + 1 : 1;
      break;
    case common::KeyLeft:
      if (cur == 1) {
        next = p;
      } else {
        next = cur - r;
        // Past the first column the bar goes to the last one, a row higher: with 12 items in 4
        // rows, item 3 gives -1 and then 10.
        if (next < 1) next = cur - r + p - 1;
      }
      // A short last column can need more than one step to the left.
      while (next > n) next -= r;
      break;
    case common::KeyRight:
      if (cur == p) {
        next = 1;
      } else {
        next = cur + r;
        // Past the last column the bar goes to the first one, a row lower: with 12 items in 4
        // rows, item 10 leads to 3. If the cell to the right is the empty last one of the page,
        // the bar returns to item 1.
        if (next > n) next = next == p ? 1 : rowOf(cur) + 1;
      }
      break;
    case common::KeyPgUp:
      next = (CeilDiv(cur, r) - 1) * r + 1;
      break;
    case common::KeyPgDn:
      next = std::min(CeilDiv(cur, r) * r, n);
      break;
    case common::KeyHome:
      next = 1;
      break;
    case common::KeyEnd:
      next = n;
      break;
    case common::KeyCtrlLeft:
      next = rowOf(cur);
      break;
    case common::KeyCtrlRight:
      next = rowOf(cur) + (c - 1) * r;
      while (next > n) next -= r;
      break;
    default:
      leave = true;
      // A key that moves nothing ends the list. The keys list then looks for an item whose first
      // byte is the key less 255; without a match choice stays 0.
      if (lv.idType == IdKeyLabel) {
        for (int i = 1; i <= n; ++i)
          if (common::CharAt(items[i], 1) == key - 255) {
            choice = i;
            break;
          }
      }
      return;
  }
  cur = std::clamp(next, 1, n);
}

// Moving keys of a grid (type 4); key is already raised by 255.
void GridKey(int key, int& cur, bool& leave, const std::string* items) {
  ChoiceLayoutState& l = ChoiceLayout;
  ChoiceLevelEntry& lv = Level();
  int n = l.n, c = l.columns, r = l.rows, p = l.perPage;
  switch (key - 255) {
    case common::KeyUp:
      if (cur > c)
        cur -= c;
      else
        leave = true;
      break;
    case common::KeyDown:
      // With no item below but more rows under the page, the view scrolls to the last item and the
      // bar stays: of 23 items in 5 columns and 4 rows, Down on item 19 brings 21 to 23 into view.
      // Once they show, Down leaves the list.
      if (cur + c <= n)
        cur += c;
      else if (lv.firstShown + p - 1 < n)
        ChoiceListShow(n, items, 0);
      else
        leave = true;
      break;
    case common::KeyLeft:
      if (cur > 1)
        --cur;
      else
        leave = true;
      break;
    case common::KeyRight:
      if (cur < n)
        ++cur;
      else
        leave = true;
      break;
    case common::KeyPgUp:
      if (cur > p) {
        cur -= p;
        lv.firstShown = std::max(1, lv.firstShown - p);
        l.redraw = ChoiceRedraw::Full;
      } else {
        cur -= c * (CeilDiv(cur, c) - 1);
      }
      break;
    case common::KeyPgDn:
      if (lv.firstShown + p > n) {
        cur = LastRowSameColumn(cur);
      } else {
        l.redraw = ChoiceRedraw::Full;
        cur += p;
        if (cur > n) cur = LastRowSameColumn(cur);
        lv.firstShown += p;
        if (lv.firstShown + (c - 1) * r > n)
          lv.firstShown = std::max(1, c * CeilDiv(n, c) - p + 1);
      }
      break;
    case common::KeyHome:
      cur = 1;
      break;
    case common::KeyEnd:
      cur = n;
      break;
    case common::KeyCtrlLeft:
      cur = 1 + c * ((cur - 1) / c);
      break;
    case common::KeyCtrlRight:
      cur = std::min(c * CeilDiv(cur, c), n);
      break;
    default:
      leave = true;
      break;
  }
}

void WriteDescription(const std::string& text) {
  WriteInWindow(2, 2, common::TextField(text, Window().width - 4),
                settings::Colours[settings::SystemTitle]);
}

}  // namespace

void ChoiceLevelPush(int idAttr, int itemAttr, int barAttr) {
  if (ChoiceLevelCount >= MaxChoiceLevels)
    StopWithError("Maximum number of menus reached - increase dimension to: " +
                  std::to_string(ChoiceLevelCount + 1));
  ++ChoiceLevelCount;
  ChoiceLevelEntry& lv = ChoiceLevel[ChoiceLevelCount];
  lv = ChoiceLevelEntry{};
  lv.idAttr = idAttr;
  lv.itemAttr = itemAttr;
  lv.barAttr = barAttr;
  lv.previousLevel = CurrentChoiceLevel;
  CurrentChoiceLevel = ChoiceLevelCount;
}

void ChoiceLevelPop() {
  // The level number alone cannot tell a new list from a popped one in the same slot, so the
  // layout is dropped here and EnsureLayout works it out again.
  ChoiceLayout.valid = false;
  if (ChoiceLevelCount <= 0) return;
  if (CurrentChoiceLevel == ChoiceLevelCount)
    CurrentChoiceLevel = ChoiceLevel[ChoiceLevelCount].previousLevel;
  --ChoiceLevelCount;
}

void ChoiceListInit(int item, const std::string* items, int count, int itemWidth, int idType,
                    int columns) {
  ChoiceLevelEntry& lv = Level();
  lv.count = count;
  lv.idType = idType;
  lv.displayWidth = itemWidth + Overhead(idType);
  lv.columns = columns;
  lv.firstShown = 1;
  // Layout reads the fields set above, and Clamp needs the item count it works out. It also resets
  // redraw, so the full redraw is asked for after it.
  Layout();
  lv.current = Clamp(item);
  ChoiceLayout.redraw = ChoiceRedraw::Full;
  ChoiceListShow(lv.current, items, 1);
}

void ChoiceListShow(int item, const std::string* items, int highlight) {
  EnsureLayout();
  ChoiceLayoutState& l = ChoiceLayout;
  ChoiceLevelEntry& lv = Level();
  if (l.n < 1 || l.perPage < 1 || item < 1 || item > l.n) {
    if (l.redraw == ChoiceRedraw::Full) ClearWindow();
    l.redraw = ChoiceRedraw::None;
    return;
  }
  int c = l.columns, p = l.perPage;
  int first = lv.firstShown, last = first + p - 1;
  if (item < first || item > last) {
    const WindowEntry& w = Window();
    int top = w.topRow + l.topOffset, bottom = top + l.rows - 1;
    int left = w.leftCol + 1, right = w.leftCol + w.width - 2;
    if (item >= first - c && item < first && l.redraw != ChoiceRedraw::Full) {
      ScrollBlock(1, top, bottom, left, right, w.attr);
      first -= c;
      l.redraw = ChoiceRedraw::TopRow;
    } else if (item > last && item <= last + c && l.redraw != ChoiceRedraw::Full) {
      ScrollBlock(0, top, bottom, left, right, w.attr);
      first += c;
      l.redraw = ChoiceRedraw::BottomRow;
    } else {
      // The page moves by whole rows, which keeps its first item in column 1, as PlaceItem
      // expects. With 5 columns and 20 items to a page, item 48 moves the first shown from 1 to
      // 31.
      l.redraw = ChoiceRedraw::Full;
      while (item < first) first -= c;
      while (item > first + p - 1) first += c;
    }
    lv.firstShown = std::max(first, 1);
  }
  first = lv.firstShown;
  switch (l.redraw) {
    case ChoiceRedraw::TopRow:
      DrawRange(first, first + c - 1, items);
      break;
    case ChoiceRedraw::BottomRow:
      DrawRange(first + p - c, first + p - 1, items);
      break;
    case ChoiceRedraw::Full:
      ClearWindow();
      DrawRange(first, first + p - 1, items);
      break;
    case ChoiceRedraw::None:
      break;
  }
  l.redraw = ChoiceRedraw::None;
  // Drawn last, over the plain copy DrawRange may have left; with highlight 0 the item is only
  // brought into view.
  DrawItem(item, items, highlight != 0);
}

void ChoiceListSetCurrent(int item, const std::string* items) {
  EnsureLayout();
  ChoiceLevelEntry& lv = Level();
  item = Clamp(item);
  // The old bar is painted over before a scroll could carry it along; a full redraw clears it
  // anyway.
  if (ChoiceLayout.redraw != ChoiceRedraw::Full && lv.current != item)
    DrawItem(lv.current, items, false);
  ChoiceListShow(item, items, 1);
  lv.current = item;
}

// Waits for keys until one leaves the list. On return choice is the chosen item or 0, cur the
// bar's item and key what ended the wait. Outside grids, a moveExit of 1 makes Up and Down leave
// with the bar's item as the choice; -1 returns after each move of the bar, so that the caller can
// react.
void ChoiceListRun(int& choice, int& cur, int& key, const std::string* items, int moveExit) {
  EnsureLayout();
  ChoiceLevelEntry& lv = Level();
  const ChoiceLayoutState& l = ChoiceLayout;
  choice = 0;
  cur = lv.current;
  for (;;) {
    MouseWanted = true;
    GetKeyCode(key);
    // The help, opened by F1 while the key was awaited, laid out a list of its own.
    EnsureLayout();
    int n = l.n;
    bool leave = false, clicked = false;
    choice = 0;
    if (n >= 1) cur = std::clamp(cur, 1, n);
    if (key == common::KeyMouse && !MouseInList(key, cur, choice, leave, clicked, moveExit, items))
      continue;
    if (clicked) {
      // chosen or moved to above
    } else if (n < 1) {
      leave = true;  // nothing to move over or to choose
    } else if (key >= 255) {
      if (lv.idType == IdGrid) {
        key += 255;
        GridKey(key, cur, leave, items);
      } else {
        ListKey(key, cur, choice, leave, moveExit, items);
      }
    } else {
      leave = true;
      unsigned char k = static_cast<unsigned char>(key);
      bool digit = k >= '0' && k <= '9';
      if (key == common::KeyEnter) {
        choice = cur;
      } else if (lv.idType == IdAlphaNumeric) {
        char upper = common::UCaseChar(static_cast<char>(k));
        if (upper >= 'A' && upper <= 'Z') choice = upper - 'A' + 1;
        if (digit) choice = 27 + (k - '0');
      } else if (lv.idType == IdFirstLetter) {
        for (int i = 1; i <= n; ++i)
          if (!items[i].empty() &&
              common::UCaseChar(items[i][0]) == common::UCaseChar(static_cast<char>(k))) {
            choice = i;
            break;
          }
      } else if (lv.idType == IdNumeric && digit) {
        if (n <= 9) {
          choice = k - '0';
        } else {
          std::string second;
          WaitKey(second);
          if (second.size() == 1 && second[0] >= '0' && second[0] <= '9') {
            choice = (k - '0') * 10 + (second[0] - '0');
          } else {
            // Not a second digit: it is the next key, and the list goes on.
            PendingKeys = second;
            leave = false;
          }
        }
      }
    }
    // An identifier beyond the list, such as Z among ten items, is no choice but still ends the
    // wait.
    if (choice > n) choice = 0;
    if (choice != 0) cur = choice;
    if (cur != lv.current) {
      ChoiceListSetCurrent(cur, items);
      if (moveExit == -1 && !leave) {
        // The value 255 marks a return for a bar move alone, which ChoiceMenuRun answers with a
        // new description and no beep.
        key = 255;
        choice = 0;
        return;
      }
    } else if (l.redraw != ChoiceRedraw::None) {
      // The page can move while the bar keeps its item: in a grid of 21 items with 5 columns and 4
      // rows, PgDn on item 20 shows the page from item 6 with the bar still on 20.
      ChoiceListShow(cur, items, 1);
    }
    if (leave) return;
  }
}

void SetMenuBarItem(int index, const std::string& text) { MenuBar[index] = text; }

// Expects the items and descriptions in MenuBar already. The level pushed here is popped neither
// here nor in ChoiceMenuRun, so the caller has to call ChoiceLevelPop when the menu is done.
void ChoiceMenuBegin(const std::string& title, int count, int itemWidth, int gap, int item) {
  using namespace settings;
  RedrawWindowBox(TopSide, Colours[SystemWindow], SingleBorder, LeaveInside);
  if (!title.empty()) WriteTitle(TitleTopCentre, " " + title + " ", Colours[SystemTitle]);
  ChoiceLevelPush(Colours[SystemId], Colours[SystemDescription], Colours[SystemBar]);
  count = std::clamp(count, 0, 12);
  // A negative column count asks for one row with that gap; a gap of 0 would mean automatic
  // columns instead.
  ChoiceListInit(item, MenuBar, count, itemWidth, IdFirstLetter, -gap);
  int shown = Level().current;
  // Descriptions follow the items: with 4 items, the second has its description in entry 6. An
  // empty menu has current 0 and shows none.
  if (shown >= 1) WriteDescription(MenuBar[shown + count]);
}

void ChoiceMenuRun(int& choice, int descOffset, const std::string* items) {
  int cur = 0, key = 0;
  for (;;) {
    ChoiceListRun(choice, cur, key, items, -1);
    if (key == common::KeyEsc) {
      choice = 0;
      return;
    }
    // A key that chose nothing gets a beep and the wait goes on, so an empty menu is left with
    // Esc.
    if (choice == 0 && key != 255) {
      Beep();
      continue;
    }
    if (descOffset != 0) WriteDescription(items[descOffset + cur]);
    if (choice != 0) return;
  }
}

}  // namespace screen
