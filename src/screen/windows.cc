/*
 * Keeps a stack of text-mode windows and draws them on the character screen. Opening a window
 * pushes an entry, saves the cells beneath if asked and draws box and shadow; closing pops the
 * newest entry and puts those cells back, so windows come off in reverse order. The selected
 * window may be another one than the newest, and window-relative output takes its origin from it.
 * Text passes through PutBlock and frames through FillBlock, and both end in platform::PutCells
 * with absolute, 1-based positions.
 */
#include "screen/windows.h"
#include "screen/state.h"

#include <algorithm>

#include "common/text.h"
#include "platform/console.h"
#include "platform/process.h"
#include "platform/video.h"

namespace screen {

namespace {

// No rectangle of a 25 x 80 screen needs more; larger requests are cut so that a
// wild height or width cannot exhaust memory.
constexpr int MaxExtent = 1000;

// With no valid selection this yields entry 0, which OpenWindow never fills because it counts up
// before storing. Callers therefore always get a usable reference.
WindowEntry& Current() {
  if (CurrentWindow < 1 || CurrentWindow > MaxWindows) return WindowStack[0];
  return WindowStack[CurrentWindow];
}

// Rounds down where plain division rounds toward zero: -3 / 2 gives -2 here, not -1. Centring
// needs this when the text is wider than the window.
int FloorDiv(int a, int b) {
  int q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// The area a window covers, shadow included.
void SavedArea(const WindowEntry& w, int& row, int& col, int& height, int& width) {
  // A shadow adds one row below and two columns at its side; a left one also moves the start two
  // columns left. OpenWindow and CloseWindow must both use this area, or the saved cells would
  // return to the wrong places.
  row = w.topRow;
  col = w.leftCol;
  height = w.height;
  width = w.width;
  if (w.shadow == ShadowLeft || w.shadow == ShadowRight) {
    ++height;
    width += 2;
    if (w.shadow == ShadowLeft) col -= 2;
  }
}

}  // namespace

// OpenWindow and CloseWindow have no return after calling this, so they rely on EndProcess not
// coming back.
void StopWithError(const std::string& line) {
  platform::ClearScreen(7);
  platform::PrintLine(line);
  platform::EndProcess(1);
}

// Drops all entries and their saved cells without redrawing anything.
void InitWindows() {
  for (auto& w : WindowStack) w = WindowEntry{};
  WindowCount = 0;
  CurrentWindow = 0;
  WholeScreenChars.clear();
  WholeScreenAttrs.clear();
  VideoModeNumber = platform::VideoMode();
  VideoSegment = VideoModeNumber < 7 ? 0xB800 : 0xB000;
  RetraceWait = VideoSegment == 0xB800;
}

void OpenWindow(const WindowPlace& place, int attr, const WindowStyle& style) {
  const int row = place.row, col = place.col, height = place.height, width = place.width;
  const int border = style.border, shadow = style.shadow, explode = style.explode;
  const int saveUnder = style.saveUnder;
  if (WindowCount >= MaxWindows)
    StopWithError("Too many windows - increase number of dimensioned windows to: " +
                  std::to_string(WindowCount + 1));
  ++WindowCount;
  WindowEntry& w = WindowStack[WindowCount];
  w = WindowEntry{};
  // Must be read before the selection moves to the new window; CloseWindow returns to it.
  w.previousCurrent = CurrentWindow;
  CurrentWindow = WindowCount;
  w.topRow = row;
  w.leftCol = col;
  w.height = height;
  w.width = width;
  w.attr = attr;
  w.shadow = shadow;
  // Has to precede all drawing, or the window would save its own cells. Without it savedChars
  // stays empty and CloseWindow leaves the screen as it is.
  if (saveUnder != 0) {
    int r, c, h, wd;
    SavedArea(w, r, c, h, wd);
    SaveBlock(r, c, h, wd, w.savedChars, w.savedAttrs);
  }
  if (explode == Explode && height >= 1 && width >= 1) {
    // The box grows from the middle; r2 and c2 lie one past its last row and column. Row 3, column
    // 10, height 5, width 20 start at rows 5 to 6 and columns 20 to 20 with step 4, then give
    // boxes of 3 x 8, 5 x 16 and 5 x 20. Each edge is held at its target, so the loop ends.
    int r1 = row + height / 2, r2 = row + height - height / 2;
    int c1 = col + width / 2, c2 = col + width - width / 2;
    int step = std::min(4, 1 + width / height);
    do {
      if (r1 > row) --r1;
      if (r2 < row + height) ++r2;
      if (c1 > col) c1 = std::max(col, c1 - step);
      if (c2 < col + width) c2 = std::min(col + width, c2 + step);
      DrawBox(AllSides, r1, c1, r2 - r1, c2 - c1, attr, border, ClearInside);
    } while (!(r1 == row && r2 == row + height && c1 == col && c2 == col + width));
  } else {
    RedrawWindowBox(AllSides, attr, border, ClearInside);
  }
  // The shadow is offset one row down and two columns sideways, and stays inside the area
  // SavedArea reports.
  if (shadow == ShadowLeft) {
    FillBlock(row + 1, col - 2, height - 1, 2, " ", 0);
    FillBlock(row + height, col - 2, 1, width, " ", 0);
  } else if (shadow == ShadowRight) {
    FillBlock(row + 1, col + width, height - 1, 2, " ", 0);
    FillBlock(row + height, col + 2, 1, width, " ", 0);
  }
}

// Changes neither the stacking order nor the screen, and takes any number, since Current() catches
// those out of range.
void SelectWindow(int window) { CurrentWindow = window; }

void CloseWindow() {
  if (WindowCount <= 0) StopWithError("NO WINDOW TO REMOVE");
  WindowEntry& t = WindowStack[WindowCount];
  if (!t.savedChars.empty()) {
    int r, c, h, wd;
    SavedArea(t, r, c, h, wd);
    PutBlock(r, c, h, wd, t.savedChars, t.savedAttrs);
  }
  t.savedChars.clear();
  t.savedAttrs.clear();
  // If another window was selected meanwhile, that selection stays.
  if (CurrentWindow == WindowCount) CurrentWindow = t.previousCurrent;
  --WindowCount;
}

void ClearWindow() {
  const WindowEntry& w = Current();
  // From three rows up the frame is kept: 5 x 20 clears 3 x 18. A lower window has no inner row,
  // so its whole rectangle is blanked.
  if (w.height > 2)
    FillBlock(w.topRow + 1, w.leftCol + 1, w.height - 2, w.width - 2, " ", w.attr);
  else
    FillBlock(w.topRow, w.leftCol, w.height, w.width, " ", w.attr);
}

void RedrawWindowBox(int sides, int attr, int border, int clearInside) {
  const WindowEntry& w = Current();
  DrawBox(sides, w.topRow, w.leftCol, w.height, w.width, attr, border, clearInside);
}

void WriteAt(int row, int col, const std::string& text, int attr) {
  if (text.empty()) return;
  PutBlock(row, col, 1, common::Len(text), text,
           std::string(text.size(), static_cast<char>(attr)));
}

// Offsets count from 0 at the frame's top left corner, so row 1, column 1 is the first cell
// inside.
void WriteInWindow(int row, int col, const std::string& text, int attr) {
  const WindowEntry& w = Current();
  WriteAt(w.topRow + row, w.leftCol + col, text, attr);
}

void WriteTitle(int position, const std::string& text, int attr) {
  const WindowEntry& w = Current();
  if (position < TitleTopLeft || position > TitleBottomRight) return;
  // A title stays between the frame's corners: a longer one is cut, never written
  // over them. A left or right title keeps its gap to the corner it starts from.
  bool centred = position == TitleTopCentre || position == TitleBottomCentre;
  // At width 20 a left title may fill offsets 2 to 18 and a right one 1 to 17, clear of the
  // corners at 0 and 19.
  int room = centred ? w.width - 2 : w.width - 3;
  if (room <= 0) return;
  std::string shown = text;
  if (common::Len(shown) > room) {
    shown = common::Left(text, room);
    // The closing blank that callers put around a title stays at its end.
    if (text.back() == ' ' && room >= 2) shown.back() = ' ';
  }
  int len = common::Len(shown);
  // Relies on the top positions being numbered before the bottom ones.
  int row = position <= TitleTopRight ? 0 : w.height - 1;
  int col = 2;
  if (centred)
    col = FloorDiv(w.width - len, 2);
  else if (position == TitleTopRight || position == TitleBottomRight)
    col = w.width - len - 2;
  WriteInWindow(row, col, shown, attr);
}

// Unlike a title, the text is not cut: 13 characters in a window 10 wide start at offset -2.
void WriteCentred(int row, const std::string& text, int attr) {
  WriteInWindow(row, FloorDiv(Current().width - common::Len(text), 2), text, attr);
}

void FillBlock(int row, int col, int height, int width, const std::string& fill, int attr) {
  if (fill.empty() || height <= 0 || width <= 0) return;
  // Only the part on the screen can change anything.
  int top = std::max(row, 1), bottom = std::min(row + height - 1, platform::ScreenRows);
  int left = std::max(col, 1), right = std::min(col + width - 1, platform::ScreenCols);
  if (top > bottom || left > right) return;
  std::string chars(right - left + 1, fill[0]);
  std::string attrs(chars.size(), static_cast<char>(attr));
  for (int r = top; r <= bottom; ++r)
    platform::PutCells(r, left, chars.data(), attrs.data(), common::Len(chars));
}

void DrawBox(int sides, int row, int col, int height, int width, int attr, int border,
             int clearInside) {
  // A side mask of 0 or out of range means the full frame.
  if (sides <= 0 || sides > AllSides) sides = AllSides;
  if (height > 1 && width > 1 && border >= SingleBorder && border <= MarkedBorder) {
    const unsigned char* f = FrameChars[border];
    auto ch = [&](int i) { return std::string(1, static_cast<char>(f[i])); };
    bool top = sides & TopSide, bottom = sides & BottomSide, left = sides & LeftSide,
         right = sides & RightSide;
    int lastRow = row + height - 1, lastCol = col + width - 1;
    // A corner is drawn when either side meeting there is wanted, so a partial redraw leaves no
    // gaps at its ends.
    if (top || left) FillBlock(row, col, 1, 1, ch(0), attr);
    if (top) FillBlock(row, col + 1, 1, width - 2, ch(1), attr);
    if (top || right) FillBlock(row, lastCol, 1, 1, ch(2), attr);
    if (left) FillBlock(row + 1, col, height - 2, 1, ch(3), attr);
    if (right) FillBlock(row + 1, lastCol, height - 2, 1, ch(4), attr);
    if (bottom || left) FillBlock(lastRow, col, 1, 1, ch(5), attr);
    if (bottom) FillBlock(lastRow, col + 1, 1, width - 2, ch(6), attr);
    if (bottom || right) FillBlock(lastRow, lastCol, 1, 1, ch(7), attr);
    if (clearInside != 0) FillBlock(row + 1, col + 1, height - 2, width - 2, " ", attr);
  } else {
    // Too small for a frame, or no known border style: the rectangle is just blanked, whatever
    // sides and clearInside say.
    FillBlock(row, col, height, width, " ", attr);
  }
}

void SaveBlock(int row, int col, int height, int width, std::string& chars, std::string& attrs) {
  chars.clear();
  attrs.clear();
  if (height <= 0 || width <= 0) return;
  // PutBlock applies the same limits, so both agree on the row length within the strings: row k
  // starts at k * width.
  height = std::min(height, MaxExtent);
  width = std::min(width, MaxExtent);
  chars.resize(static_cast<size_t>(height) * width);
  attrs.resize(chars.size());
  for (int k = 0; k < height; ++k)
    platform::GetCells(row + k, col, &chars[static_cast<size_t>(k) * width],
                       &attrs[static_cast<size_t>(k) * width], width);
}

void PutBlock(int row, int col, int height, int width, const std::string& chars,
              const std::string& attrs) {
  if (height <= 0 || width <= 0 || chars.empty()) return;
  height = std::min(height, MaxExtent);
  width = std::min(width, MaxExtent);
  // A short string (or short attributes) writes only the cells it holds.
  size_t have = std::min(chars.size(), attrs.size());
  for (int k = 0; k < height; ++k) {
    size_t from = static_cast<size_t>(k) * width;
    if (from >= have) break;
    // With width 10 and 25 cells held, the third row writes 5.
    int count = static_cast<int>(std::min<size_t>(width, have - from));
    int r = row + k;
    // A row off the screen is skipped but still uses up its share of the strings, which keeps
    // later rows aligned.
    if (r < 1 || r > platform::ScreenRows) continue;
    platform::PutCells(r, col, chars.data() + from, attrs.data() + from, count);
  }
}

// There is one copy only; a second save before the restore replaces the first.
void SaveWholeScreen() {
  SaveBlock(1, 1, platform::ScreenRows, platform::ScreenCols, WholeScreenChars,
            WholeScreenAttrs);
}

void RestoreWholeScreen() {
  PutBlock(1, 1, platform::ScreenRows, platform::ScreenCols, WholeScreenChars,
           WholeScreenAttrs);
  // Once emptied, another restore without a new save writes nothing.
  WholeScreenChars.clear();
  WholeScreenAttrs.clear();
}

void ScrollBlock(int direction, int top, int bottom, int left, int right, int attr) {
  if (direction != 0 && direction != 1) return;
  platform::ScrollRect(direction, top, bottom, left, right, attr);
}

}  // namespace screen
