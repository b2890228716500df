/*
 * Keeps the text screen in memory and notes, for each row, the span of columns written since the
 * last Present. Drawing calls change state::Video and widen the row's span through Damage; Present
 * hands screen and cursor to the tty renderer, then resets the spans.
 */
#include "platform/video.h"

#include <algorithm>
#include <cstring>

#include "platform/headless.h"
#include "platform/state.h"
#include "platform/tty.h"

namespace platform {

namespace {

// Does no range check of its own, so callers clip first. Row 2, column 1 is index 80.
Cell* At(int row, int col) { return &state::Video[(row - 1) * ScreenCols + (col - 1)]; }

// A span whose from exceeds its to counts as empty. Later writes only widen it: 5..9 and then
// 20..22 give 5..22, gap included.
void Damage(int row, int from, int to) {
  auto& d = state::Dirty[row - 1];
  if (d.from > d.to) {
    d.from = from;
    d.to = to;
  } else {
    d.from = std::min(d.from, from);
    d.to = std::max(d.to, to);
  }
}

}  // namespace

int VideoMode() { return state::Monochrome ? 7 : 3; }

void PutCells(int row, int col, const char* chars, const char* attrs, int count) {
  if (row < 1 || row > ScreenRows || count <= 0) return;
  int first = 0;
  if (col < 1) {
    // Source characters left of the screen are skipped: col -2 gives first 3, so chars[3] lands in
    // column 1.
    first = 1 - col;
    col = 1;
  }
  int last = std::min(count, first + (ScreenCols - col + 1));
  if (last <= first) return;
  Cell* c = At(row, col);
  bool changed = false;
  for (int i = first; i < last; ++i, ++c) {
    uint8_t ch = static_cast<uint8_t>(chars[i]), at = static_cast<uint8_t>(attrs[i]);
    if (c->ch != ch || c->attr != at) {
      c->ch = ch;
      c->attr = at;
      changed = true;
    }
  }
  // Rewriting identical cells leaves the span alone, while one changed cell marks the whole
  // clipped run.
  if (changed) Damage(row, col, col + (last - first) - 1);
}

void GetCells(int row, int col, char* chars, char* attrs, int count) {
  for (int i = 0; i < count; ++i) {
    int c = col + i;
    // Positions off the screen read as blanks, so the caller's buffers receive all count entries.
    if (row < 1 || row > ScreenRows || c < 1 || c > ScreenCols) {
      chars[i] = ' ';
      attrs[i] = 7;
      continue;
    }
    const Cell* cell = At(row, c);
    chars[i] = static_cast<char>(cell->ch);
    attrs[i] = static_cast<char>(cell->attr);
  }
}

Cell CellAt(int row, int col) {
  if (row < 1 || row > ScreenRows || col < 1 || col > ScreenCols) return {};
  return *At(row, col);
}

void ScrollRect(int direction, int top, int bottom, int left, int right, int attr) {
  top = std::max(top, 1);
  bottom = std::min(bottom, ScreenRows);
  left = std::max(left, 1);
  right = std::min(right, ScreenCols);
  if (top > bottom || left > right) return;
  int width = right - left + 1;
  auto copyRow = [&](int to, int from) {
    std::memmove(At(to, left), At(from, left), sizeof(Cell) * width);
    Damage(to, left, right);
  };
  auto blankRow = [&](int r) {
    for (int c = left; c <= right; ++c) *At(r, c) = Cell{' ', static_cast<uint8_t>(attr)};
    Damage(r, left, right);
  };
  if (direction == 0) {
    // Copying starts at the row that is to vanish, so each source row is read before it is
    // overwritten. A one-row rectangle is only blanked.
    for (int r = top; r < bottom; ++r) copyRow(r, r + 1);
    blankRow(bottom);
  } else {
    for (int r = bottom; r > top; --r) copyRow(r, r - 1);
    blankRow(top);
  }
}

void ClearScreen(int attr) {
  for (int i = 0; i < ScreenRows * ScreenCols; ++i)
    state::Video[i] = Cell{' ', static_cast<uint8_t>(attr)};
  for (int r = 1; r <= ScreenRows; ++r) Damage(r, 1, ScreenCols);
}

void SetBorderColour(int) {}  // a terminal has no overscan border

void SetCursor(int row, int col, bool visible, int startLine, int endLine) {
  state::CursorRow = row;
  state::CursorCol = col;
  state::CursorVisible = visible && row >= 1 && row <= ScreenRows;
  state::CursorStart = startLine;
  state::CursorEnd = endLine;
}

void Present() {
  if (!headless::Enabled())
    tty::Render(state::Video, state::CursorRow, state::CursorCol, state::CursorVisible,
                state::CursorStart, state::CursorEnd);
  // Headless runs reset the spans too, although they render nothing.
  for (auto& d : state::Dirty) d = state::DirtyRange{};
}

void InvalidateTerminal() {
  if (!headless::Enabled()) tty::Invalidate();
}

}  // namespace platform
