#include "screen/editor.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "common/keycodes.h"
#include "common/markers.h"
#include "common/text.h"
#include "screen/keyboard.h"
#include "common/scanner.h"
#include "screen/windows.h"
#include "screen/state.h"

namespace screen {

using common::Left;
using common::Len;
using common::Mid;
using common::RTrim;


namespace {

// What one call works with.
struct EditCall {
  EditCall(std::string& text, int row, int col, int height, int width, int maxLen,
           int maxLines, char separator, int attr, const std::string& allowed, int flags,
           int statusRow, int statusCol)
      : text(text), row(row), col(col), height(height), width(width), maxLen(maxLen),
        maxLines(maxLines), separator(separator), attr(attr), allowed(allowed), flags(flags),
        statusRow(statusRow), statusCol(statusCol) {}
  std::string& text;
  int row, col, height, width, maxLen, maxLines;
  char separator;
  int attr;
  const std::string& allowed;
  int flags;
  int statusRow, statusCol;
  int maxCol = 0;             // last column the cursor may stand on
  std::string line;           // the line under the cursor
  std::string lineAsLoaded;
  std::string lastShown;      // visible part last written
  std::string lastIndicator;  // Line/Column text last written
  bool firstKey = false;      // the next printable key may empty the line first
  bool atEnd = false;         // a character was already stored on the last column
  int key = 0;                // the key being acted on
  int move = 0;               // lines the cursor is to move, carried out by the redraw
  int firstColBefore = 1;     // the first shown column before the key (keys may shift it)
  bool redrawPending = false;  // a redraw of the area gave way to a key
};

bool MultiLine(const EditCall& c) { return c.maxLines > 1; }

std::string SeparatorText(const EditCall& c) { return std::string(1, c.separator); }

// An ordinary key is an exit key where its character stands first or not behind a 0;
// an extended key where its pair 0 + scan code stands anywhere.
bool IsExitKey(const std::string& exitKeys, int code) {
  if (code > 255) return exitKeys.find(common::ExtendedKey(code - 255)) != std::string::npos;
  size_t at = exitKeys.find(static_cast<char>(code));
  if (at == std::string::npos) return false;
  return at == 0 || exitKeys[at - 1] != '\0';
}

// The marker bytes delimit fields and lines in stored records: never typed.
bool MayType(const EditCall& c, unsigned char ch) {
  char k = static_cast<char>(ch);
  if (k == common::ProtectedMark || k == common::FieldMark || k == common::LineMark ||
      k == c.separator)
    return false;
  // A password ends at its first "«" when stored, so a concealed field never takes one.
  if ((c.flags & EditConcealed) && k == common::PasswordEnd) return false;
  if (c.allowed.empty()) return true;
  char swapped = k;
  if (k >= 'a' && k <= 'z')
    swapped = static_cast<char>(k - 32);
  else if (k >= 'A' && k <= 'Z')
    swapped = static_cast<char>(k + 32);
  return c.allowed.find(k) != std::string::npos || c.allowed.find(swapped) != std::string::npos;
}

// --- Lines -----------------------------------------------------------------------
// A one-line field edits the whole text. A multi-line text is edited one line at a
// time, the lines being the items between separators; the line under the cursor is
// in the buffer and goes back into the text when the cursor leaves it.

std::string Visible(const std::string& line, int from, int width) {
  std::string shown = Mid(line, from, width);
  shown.resize(static_cast<size_t>(std::max(width, 0)), ' ');
  return shown;
}

// Fetching past the end appends empty lines; they go again at the end of the edit.
void LoadLine(EditCall& c) {
  if (!MultiLine(c)) {
    c.line = c.text;
  } else {
    int none = 0;
    common::ScanItem(c.text, Editor.currentLine, common::ScanEmptyWhenNone | common::ScanGrow,
                     SeparatorText(c), c.line, none);
  }
  c.lineAsLoaded = c.line;
}

void StoreLine(EditCall& c) {
  if (!MultiLine(c)) {
    c.text = RTrim(c.line);
    return;
  }
  std::string trimmed = RTrim(c.line);
  if (trimmed == c.lineAsLoaded) return;
  std::string item;
  int none = 0;
  common::ScanItem(c.text, Editor.currentLine, common::ScanEmptyWhenNone | common::ScanGrow,
                   SeparatorText(c), item, none);
  item = trimmed;
  common::ScanItem(c.text, common::ScanCurrent, common::ScanStore | common::ScanGrow,
                   SeparatorText(c), item, none);
  c.lineAsLoaded = trimmed;
}

// Lines of the text, trailing empty ones not counted; an empty text has one.
int LineCount(const EditCall& c) {
  size_t end = c.text.find_last_not_of(c.separator);
  if (end == std::string::npos) return 1;
  return 1 + static_cast<int>(std::count(c.text.begin(), c.text.begin() + static_cast<std::ptrdiff_t>(end),
                                         c.separator));
}

int RowOf(const EditCall& c, int line) { return c.row + line - Editor.firstLine; }
int AreaBottom(const EditCall& c) { return c.row + c.height - 1; }
int AreaRight(const EditCall& c) { return c.col + c.width - 1; }

// One line of the area, padded to the width, from the first shown column.
void DrawRow(const EditCall& c, int line, const std::string& content) {
  if (c.width <= 0) return;
  std::string shown = Visible(content, Editor.firstCol, c.width);
  PutBlock(RowOf(c, line), c.col, 1, c.width, shown,
           std::string(shown.size(), static_cast<char>(c.attr)));
}

// A line as the text holds it, for showing only: the text does not grow.
std::string LineAt(EditCall& c, int line) {
  std::string item;
  int none = 0;
  common::ScanItem(c.text, line, common::ScanEmptyWhenNone, SeparatorText(c), item, none);
  return item;
}

// An empty line above the current one, or below it (the cursor goes there).
void InsertLine(EditCall& c, bool below) {
  std::string sep = SeparatorText(c);
  std::string item = below ? RTrim(c.line) + sep : sep + RTrim(c.line);
  std::string current;
  int none = 0;
  common::ScanItem(c.text, Editor.currentLine, common::ScanEmptyWhenNone | common::ScanGrow, sep,
                   current, none);
  common::ScanItem(c.text, common::ScanCurrent, common::ScanStore | common::ScanGrow, sep, item,
                   none);
  int emptyRow = RowOf(c, Editor.currentLine) + (below ? 1 : 0);
  if (emptyRow > AreaBottom(c)) {
    ScrollBlock(0, c.row, AreaBottom(c), c.col, AreaRight(c), c.attr);
    ++Editor.firstLine;
  } else {
    ScrollBlock(1, emptyRow, AreaBottom(c), c.col, AreaRight(c), c.attr);
  }
  if (below) ++Editor.currentLine;
  LoadLine(c);
  Editor.cursorCol = Editor.firstCol;
  c.lastShown.clear();
}

// The current line goes; the lines below move up and the bottom row gets the next one.
void DeleteLine(EditCall& c) {
  std::string sep = SeparatorText(c), item;
  int none = 0;
  common::ScanItem(c.text, Editor.currentLine, common::ScanEmptyWhenNone | common::ScanGrow, sep,
                   item, none);
  common::ScanItem(c.text, common::ScanCurrent, common::ScanDelete | common::ScanGrow, sep, item,
                   none);
  ScrollBlock(0, RowOf(c, Editor.currentLine), AreaBottom(c), c.col, AreaRight(c), c.attr);
  int bottomLine = Editor.firstLine + c.height - 1;
  DrawRow(c, bottomLine, LineAt(c, bottomLine));
  LoadLine(c);
  Editor.cursorCol = Editor.firstCol;
  c.lastShown.clear();
}

// Up, Down, PgUp, PgDn, Ctrl-PgUp, Ctrl-PgDn, Enter, Ctrl-A, Ctrl-D and Del on a
// blank line of a multi-line text; false when the key has nothing to do. Moves
// only note how far; the redraw carries them out.
bool LineKey(EditCall& c, int key) {
  using namespace common;
  int current = Editor.currentLine;
  switch (key) {
    case KeyUp:
      if (current <= 1) return false;
      c.move = -1;
      return true;
    case KeyDown:
      if (current >= c.maxLines) return false;
      c.move = 1;
      return true;
    case KeyPgDn:
      if (current >= c.maxLines) return false;
      c.move = std::min(c.height, c.maxLines - current);
      return true;
    case KeyPgUp:
      if (current <= 1) return false;
      c.move = std::max(-c.height, 1 - current);
      return true;
    case KeyCtrlPgDn:
      // A text from elsewhere may hold more lines than allowed: the cursor stays on
      // the lines the area can show.
      c.move = std::min(LineCount(c), c.maxLines) - current;
      Editor.cursorCol = 1;
      return true;
    case KeyCtrlPgUp:
      c.move = 1 - current;
      Editor.cursorCol = 1;
      return true;
    case KeyEnter:
      if (current >= c.maxLines) return false;
      if (OverwriteMode || current >= LineCount(c)) {
        c.move = 1;
        Editor.cursorCol = Editor.firstCol;
        return true;
      }
      // Insert mode never splits the line: it opens an empty one below.
      if (LineCount(c) >= c.maxLines) return false;
      InsertLine(c, true);
      return true;
    case KeyCtrlA:
      if (current >= c.maxLines || LineCount(c) >= c.maxLines) return false;
      InsertLine(c, false);
      return true;
    case KeyCtrlD:
    case KeyDel:
      DeleteLine(c);
      return true;
    default:
      return false;
  }
}

// A line end in pasted text: the rest of the line from the cursor goes to a new
// line below, and what follows in the paste is typed at its start. False at the
// line limit (the paste goes on in this line).
bool PastedLineEnd(EditCall& c) {
  if (Editor.currentLine >= c.maxLines || LineCount(c) >= c.maxLines) return false;
  std::string rest = Mid(c.line, Editor.cursorCol);
  c.line = Left(c.line, Editor.cursorCol - 1);
  InsertLine(c, true);
  DrawRow(c, Editor.currentLine - 1, LineAt(c, Editor.currentLine - 1));  // without the rest
  c.line = rest;
  Editor.cursorCol = 1;
  return true;
}

std::string Pad4(int n) { return Left(" " + std::to_string(n) + "    ", 4); }

void ShowLineColumn(EditCall& c) {
  if (c.statusRow == 0) return;
  std::string s = "Line" + Pad4(Editor.currentLine) + " Column" + Pad4(Editor.cursorCol);
  if (s == c.lastIndicator) return;
  WriteAt(c.statusRow, c.statusCol, s, c.attr);
  c.lastIndicator = s;
}

// The first shown column follows the cursor.
void FollowCursor(const EditCall& c) {
  int& cursor = Editor.cursorCol;
  int& first = Editor.firstCol;
  if (cursor - first >= c.width) first = cursor - c.width + 1;
  if (cursor < first) first = cursor;
  if (first < 1) first = 1;
}

// After every key of a multi-line text: the view follows the cursor and the pending
// move, the area is brought up to date with as little drawing as will do, then the
// move is made and the cursor shown.
void RedrawArea(EditCall& c, bool exiting) {
  // A line inserted or deleted has scrolled the area itself: only the move and the
  // columns count from here.
  int oldFirstCol = c.firstColBefore, oldFirstLine = Editor.firstLine;
  FollowCursor(c);
  int current = Editor.currentLine;
  int target = c.move + current - Editor.firstLine;
  if (target >= c.height) {
    int wanted = Editor.firstLine + c.move;
    Editor.firstLine = std::max(1, std::min(wanted, c.maxLines - c.height + 1));
    bool stillShown = current >= Editor.firstLine && current < Editor.firstLine + c.height;
    if (Editor.firstLine != wanted && stillShown && c.key == common::KeyPgDn) c.move = 0;
  } else if (target < 0) {
    int wanted = Editor.firstLine + c.move;
    Editor.firstLine = std::max(1, wanted);
    bool stillShown = current >= Editor.firstLine && current < Editor.firstLine + c.height;
    if (Editor.firstLine != wanted && stillShown && c.key == common::KeyPgUp) c.move = 0;
  }
  // The lines are drawn from the text: the line being left goes into it first.
  if (c.move != 0) StoreLine(c);

  int shift = Editor.firstLine - oldFirstLine;
  bool sideways = Editor.firstCol != oldFirstCol;
  if ((shift == 1 || shift == -1) && !sideways && Editor.drawn && !c.redrawPending) {
    ScrollBlock(shift > 0 ? 0 : 1, c.row, AreaBottom(c), c.col, AreaRight(c), c.attr);
    int line = shift > 0 ? Editor.firstLine + c.height - 1 : Editor.firstLine;
    DrawRow(c, line, LineAt(c, line));
    c.lastShown.clear();
  } else if (shift != 0 || sideways || !Editor.drawn || c.redrawPending) {
    // Typing at the right edge shifts the view by one column a key: such a redraw
    // gives way to the next key and is finished after it.
    bool mayStop = shift == 0 && std::abs(Editor.firstCol - oldFirstCol) == 1 && !exiting;
    int drawnFirst = 0;
    if (c.move == 0 && Editor.drawn) {
      DrawRow(c, current, c.line);  // its edits are not in the text yet
      drawnFirst = current;
    }
    c.redrawPending = false;
    std::string sep = SeparatorText(c), item;
    int none = 0;
    for (int k = 0; k < c.height; ++k) {
      int line = Editor.firstLine + k;
      if (k == 0)
        common::ScanItem(c.text, line, common::ScanEmptyWhenNone, sep, item, none);
      else
        common::ScanItem(c.text, common::ScanNext, common::ScanEmptyWhenNone, sep, item, none);
      if (line == drawnFirst) continue;
      if (mayStop && (drawnFirst != 0 || k > 0) && KeyWaiting()) {
        c.redrawPending = true;
        break;
      }
      DrawRow(c, line, none ? std::string() : item);
    }
    Editor.drawn = true;
    c.lastShown.clear();
    if (drawnFirst != 0) c.lastShown = Visible(c.line, Editor.firstCol, c.width);
  }

  if (c.move != 0) {
    Editor.currentLine += c.move;
    c.move = 0;
    LoadLine(c);
  }
  // The row under the cursor always shows the buffer.
  std::string shown = Visible(c.line, Editor.firstCol, c.width);
  if (c.width > 0 && shown != c.lastShown) {
    DrawRow(c, Editor.currentLine, c.line);
    c.lastShown = shown;
  }
  ShowEditCursor(RowOf(c, Editor.currentLine), c.col + Editor.cursorCol - Editor.firstCol);
}

// ---------------------------------------------------------------------------------

// A one-line field: the visible part (written only when it changed), then the cursor.
void DrawLine(EditCall& c) {
  FollowCursor(c);
  if (c.width > 0) {
    std::string line = (c.flags & EditConcealed) ? std::string(c.line.size(), '-') : c.line;
    std::string shown = Visible(line, Editor.firstCol, c.width);
    if (shown != c.lastShown) {
      PutBlock(c.row, c.col, 1, c.width, shown, std::string(shown.size(), static_cast<char>(c.attr)));
      c.lastShown = shown;
    }
  }
  ShowEditCursor(c.row, c.col + Editor.cursorCol - Editor.firstCol);
}

// A display-only call shows the value from its start and leaves the edit state alone.
void DrawOnly(EditCall& c) {
  if (c.width <= 0) return;
  int lines = MultiLine(c) ? std::max(c.height, 1) : 1;
  std::string copy = c.text;
  for (int k = 0; k < lines; ++k) {
    std::string line = copy;
    if (MultiLine(c)) {
      int none = 0;
      common::ScanItem(copy, k + 1, common::ScanEmptyWhenNone, SeparatorText(c), line, none);
    }
    std::string shown = Visible(line, 1, c.width);
    PutBlock(c.row + k, c.col, 1, c.width, shown,
             std::string(shown.size(), static_cast<char>(c.attr)));
  }
}

bool TypeCharacter(EditCall& c, unsigned char ch) {
  int& cursor = Editor.cursorCol;
  // The first key finds room because it empties the line; where it does not empty
  // it, a full line would lose its last character, so it needs room like any other.
  bool emptiesLine = c.firstKey && !(c.flags & EditKeepOnFirstKey);
  bool room = emptiesLine ||
              (cursor <= c.maxLen && (Len(c.line) < c.maxLen || OverwriteMode ||
                                      (!c.line.empty() && c.line.back() == ' ')));
  if (c.maxLen <= 0 || !room || !MayType(c, ch)) return false;
  if (emptiesLine) {
    c.line.clear();
    cursor = 1;
    Editor.firstCol = 1;
  }
  std::string head = Left(c.line, cursor - 1);
  head.resize(static_cast<size_t>(cursor - 1), ' ');
  std::string tail = OverwriteMode ? Mid(c.line, cursor + 1) : Mid(c.line, cursor);
  c.line = Left(head + static_cast<char>(ch) + tail, c.maxLen);
  if (cursor < c.maxCol)
    ++cursor;
  else if (c.atEnd)
    Chirp();  // still stored: the last column takes every further character
  else
    c.atEnd = true;
  return true;
}

// Acts on one key that is not an exit key; false when the key is refused.
bool Dispatch(EditCall& c, int key) {
  using namespace common;
  int& cursor = Editor.cursorCol;
  switch (key) {
    case KeyIns:
      OverwriteMode = !OverwriteMode;
      return true;
    case KeyLeft:
      if (cursor <= 1) return false;
      --cursor;
      return true;
    case KeyRight:
      if (cursor >= c.maxCol) return false;
      ++cursor;
      return true;
    case KeyUp:
    case KeyDown:
    case KeyPgUp:
    case KeyPgDn:
    case KeyCtrlPgUp:
    case KeyCtrlPgDn:
    case KeyEnter:
    case KeyCtrlA:
      return MultiLine(c) && LineKey(c, key);
    case KeyCtrlD:
      if (MultiLine(c)) return LineKey(c, key);
      [[fallthrough]];
    case KeyCtrlHome:
      c.line.clear();
      cursor = 1;
      return true;
    case KeyCtrlEnd:
      c.line = Left(c.line, cursor - 1);
      return true;
    case KeyHome:
      cursor = 1;
      return true;
    case KeyEnd:
      cursor = std::max(1, std::min(Len(RTrim(c.line)) + 1, c.maxCol));
      return true;
    case KeyBackspace:
      if (cursor <= 1) return false;
      --cursor;
      c.line = Left(c.line, cursor - 1) + Mid(c.line, cursor + 1);
      if (Editor.firstCol > 1) --Editor.firstCol;
      return true;
    case KeyDel:
      if (MultiLine(c) && Trim(c.line).empty()) return LineKey(c, key);
      c.line = Left(c.line, cursor - 1) + Mid(c.line, cursor + 1);
      if (cursor >= c.maxCol) c.atEnd = false;
      return true;
    default:
      break;
  }
  if (key >= 32 && key <= 255) return TypeCharacter(c, static_cast<unsigned char>(key));
  return false;
}

}  // namespace

void EditText(std::string& text, const EditOptions& options, int& changed, int& exitKey) {
  const int height = options.height, width = options.width, maxLen = options.maxLen;
  const int maxLines = options.maxLines, flags = options.flags;
  const std::string& exitKeys = options.exitKeys;
  EditCall c(text, options.row, options.col, height, width, maxLen, maxLines, options.separator,
             options.attr, options.allowed, flags, options.statusRow, options.statusCol);
  if (c.height < 1) c.height = 1;
  screen::EditorActive = true;
  exitKey = 0;
  if (flags == EditDisplayOnly) {
    DrawOnly(c);
    PlaceCursor(-1, -1, 0, -1, -1);
    screen::EditorActive = false;
    return;
  }

  c.maxCol = maxLen + ((flags & EditPastEnd) ? 1 : 0);
  const int lastCol = std::max(1, c.maxCol);
  if (!(flags & EditResume)) {
    Editor.initialText = text;
    c.firstKey = true;
    if (!(flags & EditKeepMode)) OverwriteMode = (flags & EditOverwrite) != 0;
    Editor.currentLine = 1;
    Editor.firstLine = 1;
    Editor.drawn = false;
    LoadLine(c);
    if (OverwriteMode || (flags & EditCursorHome) || MultiLine(c))
      Editor.cursorCol = 1;
    else
      Editor.cursorCol = std::min(Len(RTrim(c.line)) + 1, lastCol);
    Editor.firstCol = Editor.cursorCol > width ? Editor.cursorCol - width + 1 : 1;
  } else {
    // The caller may have changed the text or the field in between.
    Editor.cursorCol = std::clamp(Editor.cursorCol, 1, lastCol);
    Editor.currentLine = std::clamp(Editor.currentLine, 1, std::max(1, maxLines));
    if (Editor.firstLine > Editor.currentLine) Editor.firstLine = Editor.currentLine;
    if (Editor.currentLine - Editor.firstLine >= std::max(1, height))
      Editor.firstLine = Editor.currentLine - std::max(1, height) + 1;
    // The caller may have replaced the text (commands received): the whole area
    // is shown again from the view it had.
    Editor.drawn = false;
    LoadLine(c);
  }
  c.atEnd = Editor.cursorCol <= maxLen;
  auto redraw = [&c](bool exiting) {
    if (MultiLine(c))
      RedrawArea(c, exiting);
    else
      DrawLine(c);
  };
  c.firstColBefore = Editor.firstCol;
  redraw(false);

  for (;;) {
    if (Editor.cursorCol < c.maxCol) c.atEnd = false;
    ShowLineColumn(c);
    int key = 0;
    PasteWanted = true;  // a paste is typed text here
    GetKeyCode(key);
    c.key = key;
    c.firstColBefore = Editor.firstCol;
    // A pasted line end is no Enter: it neither leaves the field nor answers
    // anything. A one-line field types a blank for it, so that the pasted words stay
    // apart; several lines take it as a new line.
    if (key == common::KeyEnter && KeyPasted && !MultiLine(c)) key = ' ';
    if (key == common::KeyEnter && KeyPasted) {
      if (PastedLineEnd(c))
        c.firstKey = false;
      else
        Chirp();
      redraw(false);
      continue;
    }
    if (IsExitKey(exitKeys, key)) {
      exitKey = key;
      StoreLine(c);
      redraw(true);
      break;
    }
    if (Dispatch(c, key))
      c.firstKey = false;
    else
      Chirp();
    redraw(false);
  }

  while (!text.empty() && text.back() == c.separator) text.pop_back();
  changed = text != Editor.initialText ? -1 : 0;
  PlaceCursor(-1, -1, 0, -1, -1);
  screen::EditorActive = false;
}

EditorSnapshot SaveEditor() { return {Editor, OverwriteMode}; }

void RestoreEditor(const EditorSnapshot& snapshot) {
  Editor = snapshot.state;
  OverwriteMode = snapshot.overwrite;
}

void EditFieldAt(std::string& text, const EditOptions& options, int& changed, int& exitKey) {
  EditOptions field = options;
  field.height = 1;
  field.maxLines = 1;
  field.separator = '\0';
  field.statusRow = field.statusCol = 0;
  EditText(text, field, changed, exitKey);
}

void EditField(std::string& text, const EditOptions& options, int& changed, int& exitKey) {
  EditOptions field = options;
  if (CurrentWindow >= 1 && CurrentWindow <= MaxWindows) {
    field.row += WindowStack[CurrentWindow].topRow;
    field.col += WindowStack[CurrentWindow].leftCol;
  }
  EditFieldAt(text, field, changed, exitKey);
}

}  // namespace screen
