// The renderer's terminal half: video memory in, one write out.
#include "platform/state.h"
#include "platform/tty.h"

namespace platform::tty {

void Render(const Cell* cells, int cursorRow, int cursorCol, bool cursorVisible,
            int cursorStart, int /*cursorEnd*/) {
  if (!Active) {
    // Whatever changes now is not on the terminal: the next frame starts afresh.
    ForgetScreen(Screen);
    return;
  }
  if (TakeResize()) {
    UpdateTermSize();
    ForgetScreen(Screen);
  }
  TerminalCursor cursor;
  cursor.row = cursorRow;
  cursor.col = cursorCol;
  cursor.visible = cursorVisible;
  cursor.startLine = cursorStart;
  // The damage ranges describe the video memory only.
  const state::DirtyRange* dirty = cells == state::Video ? state::Dirty : nullptr;
  std::string out;
  CursorShape shapeBefore = Screen.shape;
  Screen.leaveOffered = LeaveOffered();
  RenderFrame(Screen, cells, dirty, cursor, TermRows, TermCols, out);
  if (Screen.shape != shapeBefore && Screen.shape != CursorShape::Unknown) NoteCursorShapeSet();
  if (!out.empty()) WriteOut(out);
}

}  // namespace platform::tty
