/*
 * Keeps the text that a terminal would show, fed with the raw output of a program, and collects
 * the answers such a terminal would send back. Feed takes one byte at a time through a state
 * machine whose whole state lives in Screen, so a sequence or a UTF-8 character may be split
 * between calls. Finished pieces go to Print, Control, Escape or Csi, which change the cells and
 * the cursor; colours and other attributes are dropped. Rows and columns count from 1, as in the
 * escape sequences. Call Reset before the first Feed to fill the cells with blanks. Contains, Dump
 * and CursorKey read the result, and the caller must take the replies out and send them.
 */
#include "vtscreen.h"

#include <algorithm>
#include <vector>

namespace vt {
namespace {

// DEC special graphics for 60h..7Eh, as xterm draws them.
const char32_t DecGraphics[31] = {
    U'◆', U'▒', U'␉', U'␌', U'␍', U'␊', U'°', U'±', U'␤', U'␋', U'┘',
    U'┐', U'┌', U'└', U'┼', U'⎺', U'⎻', U'─', U'⎼', U'⎽', U'├', U'┤',
    U'┴', U'┬', U'│', U'≤', U'≥', U'π', U'≠', U'£', U'·'};

// Both ends are included and clipped to the screen, so callers may pass ranges that run over the
// edge or are empty, such as the row below the last one.
void ClearCells(Screen& screen, int row, int fromCol, int toCol) {
  if (row < 1 || row > Rows) return;
  fromCol = std::max(fromCol, 1);
  toCol = std::min(toCol, Cols);
  for (int c = fromCol; c <= toCol; ++c) screen.cells[row][c] = U' ';
}

void ClearRows(Screen& screen, int fromRow, int toRow) {
  for (int r = std::max(fromRow, 1); r <= std::min(toRow, Rows); ++r) ClearCells(screen, r, 1, Cols);
}

// Moves rows top..bottom up by count, blank rows entering at the bottom.
void ScrollUp(Screen& screen, int top, int bottom, int count) {
  if (top < 1 || bottom > Rows || top > bottom) return;
  // A count beyond the region is cut to its height; the copy loop then does nothing and the whole
  // region is blanked.
  count = std::min(count, bottom - top + 1);
  // Top to bottom, so each row is read before it is overwritten. ScrollDown runs the other way for
  // the same reason.
  for (int r = top; r <= bottom - count; ++r)
    std::copy(screen.cells[r + count] + 1, screen.cells[r + count] + Cols + 1, screen.cells[r] + 1);
  ClearRows(screen, bottom - count + 1, bottom);
}

void ScrollDown(Screen& screen, int top, int bottom, int count) {
  if (top < 1 || bottom > Rows || top > bottom) return;
  count = std::min(count, bottom - top + 1);
  for (int r = bottom; r >= top + count; --r)
    std::copy(screen.cells[r - count] + 1, screen.cells[r - count] + Cols + 1, screen.cells[r] + 1);
  ClearRows(screen, top, top + count - 1);
}

// Moves down and keeps the column. Only at the bottom margin does the region scroll; a cursor
// below the region stops at the last row without scrolling.
void LineFeed(Screen& screen) {
  screen.wrapPending = false;
  if (screen.row == screen.scrollBottom)
    ScrollUp(screen, screen.scrollTop, screen.scrollBottom, 1);
  else if (screen.row < Rows)
    ++screen.row;
}

// The mirror image of LineFeed: one row up, with the region scrolling down when the cursor is at
// its top margin.
void ReverseIndex(Screen& screen) {
  screen.wrapPending = false;
  if (screen.row == screen.scrollTop)
    ScrollDown(screen, screen.scrollTop, screen.scrollBottom, 1);
  else if (screen.row > 1)
    --screen.row;
}

// Clamps any target to the screen, so callers can add and subtract counts freely. An explicit move
// also cancels a pending wrap.
void MoveTo(Screen& screen, int row, int col) {
  screen.row = std::clamp(row, 1, Rows);
  screen.col = std::clamp(col, 1, Cols);
  screen.wrapPending = false;
}

void Print(Screen& screen, char32_t ch) {
  bool graphics = screen.shiftedOut ? screen.g1Graphics : screen.g0Graphics;
  // Line-drawing set: q is 71h, so index 11h = 17 gives the horizontal line. All glyphs in the
  // table lie above 7Eh, so a character repeated from lastPrinted is not translated a second time.
  if (graphics && ch >= 0x60 && ch <= 0x7E) ch = DecGraphics[ch - 0x60];
  // The wrap is delayed: a character in the last column leaves the cursor there, and the next one
  // moves to a new line first. Without this, filling the bottom right cell would scroll the
  // screen.
  if (screen.wrapPending && screen.autoWrap) {
    screen.col = 1;
    LineFeed(screen);
  }
  screen.wrapPending = false;
  screen.cells[screen.row][screen.col] = ch;
  screen.lastPrinted = ch;
  if (screen.col < Cols)
    ++screen.col;
  else
    screen.wrapPending = screen.autoWrap;
}

// Splits the parameters at ; and : into numbers. "12;;5" becomes 12, -1, 5. There is at least one
// entry even for empty text, so Csi may read p[0] without a check.
std::vector<int> ParseParams(const std::string& text) {
  std::vector<int> values;
  int value = -1;  // -1: parameter left out
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value);
      // Stops taking digits once six are there, so the value stays at 999999 or below and adding
      // it to a row or column cannot overflow.
      if (value < 100000) value = value * 10 + (c - '0');
    } else if (c == ';' || c == ':') {
      values.push_back(value);
      value = -1;
    }
  }
  values.push_back(value);
  return values;
}

// Parameter i (from 0), with def standing for a missing or zero value.
int Param(const std::vector<int>& values, size_t i, int def) {
  if (i >= values.size() || values[i] <= 0) return def;
  return values[i];
}

void SetMode(Screen& screen, const std::vector<int>& values, bool on) {
  // Modes without the question mark change no text here.
  if (screen.privateMark != '?') return;
  for (int mode : values) {
    switch (mode) {
      case 1: screen.applicationCursor = on; break;
      case 7: screen.autoWrap = on; break;
      case 47:
      case 1047:
      case 1049:
        // There is one grid for both the normal and the alternate screen, so switching in either
        // direction just blanks it.
        ClearRows(screen, 1, Rows);
        if (mode == 1049 && on) {
          screen.savedRow = screen.row;
          screen.savedCol = screen.col;
        }
        break;
      default: break;
    }
  }
}

// Carries out a finished control sequence, where `final` is its last byte. Sequences that do not
// affect text or the cursor fall through without effect.
void Csi(Screen& screen, char final) {
  std::vector<int> p = ParseParams(screen.params);
  if (!screen.intermediates.empty()) return;  // DECSCUSR, soft reset and friends: no text effect
  if (screen.privateMark != 0 && screen.privateMark != '?') return;
  // With a question mark, the same final byte means something else, so just the mode switches are
  // let through.
  if (screen.privateMark == '?' && final != 'h' && final != 'l') return;
  int n = Param(p, 0, 1);
  switch (final) {
    // Stops at the top margin if the cursor starts at or below it, otherwise at row 1. With the
    // margin at 5, going up 10 from row 8 ends at 5, from row 3 at 1. Moving down works the same
    // way with the bottom margin.
    case 'A': MoveTo(screen, std::max(screen.row - n, screen.row >= screen.scrollTop ? screen.scrollTop : 1), screen.col); break;
    case 'B':
    case 'e': MoveTo(screen, std::min(screen.row + n, screen.row <= screen.scrollBottom ? screen.scrollBottom : Rows), screen.col); break;
    case 'C':
    case 'a': MoveTo(screen, screen.row, screen.col + n); break;
    case 'D': MoveTo(screen, screen.row, screen.col - n); break;
    case 'E': MoveTo(screen, screen.row + n, 1); break;
    case 'F': MoveTo(screen, screen.row - n, 1); break;
    case 'G':
    case '`': MoveTo(screen, screen.row, n); break;
    case 'd': MoveTo(screen, n, screen.col); break;
    case 'H':
    case 'f': MoveTo(screen, Param(p, 0, 1), Param(p, 1, 1)); break;
    case 'J': {
      // Here 0 and a missing value mean the same, so Param with its default of 1 does not fit.
      int how = p[0] < 0 ? 0 : p[0];
      if (how == 0) {
        ClearCells(screen, screen.row, screen.col, Cols);
        ClearRows(screen, screen.row + 1, Rows);
      } else if (how == 1) {
        ClearRows(screen, 1, screen.row - 1);
        ClearCells(screen, screen.row, 1, screen.col);
      } else {
        ClearRows(screen, 1, Rows);
      }
      break;
    }
    case 'K': {
      int how = p[0] < 0 ? 0 : p[0];
      if (how == 0) ClearCells(screen, screen.row, screen.col, Cols);
      else if (how == 1) ClearCells(screen, screen.row, 1, screen.col);
      else ClearCells(screen, screen.row, 1, Cols);
      break;
    }
    case 'X': ClearCells(screen, screen.row, screen.col, screen.col + n - 1); break;
    case 'P': {
      auto* line = screen.cells[screen.row];
      // Delete characters: the rest of the line moves left over n cells. At column 10 with n = 2
      // in 80 columns, cells 12 to 80 move to 10, and 79 and 80 become blank.
      n = std::min(n, Cols - screen.col + 1);
      std::copy(line + screen.col + n, line + Cols + 1, line + screen.col);
      ClearCells(screen, screen.row, Cols - n + 1, Cols);
      break;
    }
    case '@': {
      auto* line = screen.cells[screen.row];
      n = std::min(n, Cols - screen.col + 1);
      // Copied from the right end, because source and target overlap and the target lies further
      // right.
      std::copy_backward(line + screen.col, line + Cols + 1 - n, line + Cols + 1);
      ClearCells(screen, screen.row, screen.col, screen.col + n - 1);
      break;
    }
    case 'L':
      // Inserting and deleting lines has an effect only inside the scroll region, and rows below
      // the region stay as they are.
      if (screen.row >= screen.scrollTop && screen.row <= screen.scrollBottom)
        ScrollDown(screen, screen.row, screen.scrollBottom, n);
      break;
    case 'M':
      if (screen.row >= screen.scrollTop && screen.row <= screen.scrollBottom)
        ScrollUp(screen, screen.row, screen.scrollBottom, n);
      break;
    case 'S': ScrollUp(screen, screen.scrollTop, screen.scrollBottom, n); break;
    case 'T': ScrollDown(screen, screen.scrollTop, screen.scrollBottom, n); break;
    case 'b':
      // The limit of one full screen keeps a huge repeat count from taking long.
      for (int i = 0; i < std::min(n, Rows * Cols); ++i) Print(screen, screen.lastPrinted);
      break;
    case 'r': {
      int top = Param(p, 0, 1), bottom = Param(p, 1, Rows);
      // A region needs at least two rows; anything else is ignored. Without parameters it covers
      // the whole screen again. Setting it sends the cursor home.
      if (top < bottom && bottom <= Rows) {
        screen.scrollTop = top;
        screen.scrollBottom = bottom;
        MoveTo(screen, 1, 1);
      }
      break;
    }
    case 's': screen.savedRow = screen.row; screen.savedCol = screen.col; break;
    case 'u': MoveTo(screen, screen.savedRow, screen.savedCol); break;
    case 'h': SetMode(screen, p, true); break;
    case 'l': SetMode(screen, p, false); break;
    case 'n':
      if (p[0] == 5) screen.replies += "\x1b[0n";
      // The cursor position counts from 1 on both axes, just as row and col are stored.
      if (p[0] == 6) screen.replies += "\x1b[" + std::to_string(screen.row) + ";" + std::to_string(screen.col) + "R";
      break;
    case 'c':
      if (p[0] <= 0) screen.replies += "\x1b[?62;22c";
      break;
    default: break;  // SGR and window operations change no text
  }
}

void Control(Screen& screen, unsigned char byte) {
  switch (byte) {
    case 0x08:
      if (screen.col > 1) --screen.col;
      screen.wrapPending = false;
      break;
    // Next tab stop, every 8 columns: from column 1 to 9, from 9 to 17, and from 80 the sum gives
    // 81, which is cut to the last column.
    case 0x09: MoveTo(screen, screen.row, std::min(((screen.col - 1) / 8 + 1) * 8 + 1, Cols)); break;
    case 0x0A:
    case 0x0B:
    case 0x0C: LineFeed(screen); break;
    case 0x0D: screen.col = 1; screen.wrapPending = false; break;
    case 0x0E: screen.shiftedOut = true; break;
    case 0x0F: screen.shiftedOut = false; break;
    case 0x1B: screen.state = ParseState::Escape; break;
    default: break;
  }
}

void Escape(Screen& screen, unsigned char byte) {
  // Most sequences end with this byte, so Ground is set first and the cases that need more input
  // override it.
  screen.state = ParseState::Ground;
  switch (byte) {
    case '[':
      screen.state = ParseState::Csi;
      // Clear what the previous sequence left, or its parameters would run into this one.
      screen.params.clear();
      screen.intermediates.clear();
      screen.privateMark = 0;
      break;
    case ']': screen.state = ParseState::Osc; break;
    case 'P':
    case 'X':
    case '^':
    case '_': screen.state = ParseState::String; break;
    case '(':
    case ')':
    case '*':
    case '+':
      screen.charsetSlot = static_cast<char>(byte);
      screen.state = ParseState::Charset;
      break;
    case '#':
    case ' ':
    // One more byte belongs to these sequences. It is swallowed in the Hash state, so it does not
    // appear as text.
    case '%': screen.state = ParseState::Hash; break;
    case '7': screen.savedRow = screen.row; screen.savedCol = screen.col; break;
    case '8': MoveTo(screen, screen.savedRow, screen.savedCol); break;
    case 'D': LineFeed(screen); break;
    case 'E': screen.col = 1; LineFeed(screen); break;
    case 'M': ReverseIndex(screen); break;
    case 'c': Reset(screen); break;
    case 0x1B: screen.state = ParseState::Escape; break;
    default: break;
  }
}

}  // namespace

void Reset(Screen& screen) {
  // Replies not yet sent survive the reset, as the program may still be waiting for them.
  std::string replies = std::move(screen.replies);
  screen = Screen{};
  screen.replies = std::move(replies);
  for (auto& line : screen.cells)
    for (auto& cell : line) cell = U' ';
}

void Feed(Screen& screen, const char* data, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    unsigned char byte = static_cast<unsigned char>(data[i]);
    switch (screen.state) {
      case ParseState::Ground:
        // In the middle of a UTF-8 character, each continuation byte adds six bits, and the
        // character is printed when none is left to come.
        if (screen.utf8Left > 0) {
          if ((byte & 0xC0) == 0x80) {
            screen.utf8Code = (screen.utf8Code << 6) | (byte & 0x3F);
            if (--screen.utf8Left == 0) Print(screen, screen.utf8Code);
            break;
          }
          // The character was cut short. Show one replacement mark, then handle the current byte
          // afresh below, since it may start a new character or an escape sequence.
          screen.utf8Left = 0;
          Print(screen, U'\uFFFD');
        }
        if (byte < 0x20 || byte == 0x7F) {
          Control(screen, byte);
        } else if (byte < 0x80) {
          Print(screen, byte);
        } else if ((byte & 0xE0) == 0xC0) {
          screen.utf8Code = byte & 0x1F;
          screen.utf8Left = 1;
        } else if ((byte & 0xF0) == 0xE0) {
          screen.utf8Code = byte & 0x0F;
          screen.utf8Left = 2;
        } else if ((byte & 0xF8) == 0xF0) {
          screen.utf8Code = byte & 0x07;
          screen.utf8Left = 3;
        } else {
          Print(screen, U'\uFFFD');
        }
        break;
      case ParseState::Escape: Escape(screen, byte); break;
      case ParseState::Charset:
        // Only 0 selects the line-drawing set; any other letter returns the slot to plain text.
        if (screen.charsetSlot == '(') screen.g0Graphics = (byte == '0');
        if (screen.charsetSlot == ')') screen.g1Graphics = (byte == '0');
        screen.state = ParseState::Ground;
        break;
      case ParseState::Hash: screen.state = ParseState::Ground; break;
      case ParseState::Csi:
        // An escape byte abandons the unfinished sequence and starts a new one.
        if (byte == 0x1B) {
          screen.state = ParseState::Escape;
        } else if (byte < 0x20) {
          Control(screen, byte);  // controls inside a sequence still act
          if (screen.state == ParseState::Ground) screen.state = ParseState::Csi;
        } else if (byte >= 0x3C && byte <= 0x3F && screen.params.empty() && screen.privateMark == 0) {
          screen.privateMark = static_cast<char>(byte);
        } else if ((byte >= '0' && byte <= '9') || byte == ';' || byte == ':') {
          // Longer parameter text is cut here, which bounds the memory a stream without a final
          // byte can use.
          if (screen.params.size() < 256) screen.params += static_cast<char>(byte);
        } else if (byte >= 0x20 && byte <= 0x2F) {
          if (screen.intermediates.size() < 8) screen.intermediates += static_cast<char>(byte);
        } else if (byte >= 0x40 && byte <= 0x7E) {
          screen.state = ParseState::Ground;
          Csi(screen, static_cast<char>(byte));
        } else {
          screen.state = ParseState::Ground;  // malformed: dropped
        }
        break;
      case ParseState::Osc:
        // Titles and the like are skipped up to BEL or ESC backslash. The String state accepts
        // just the second ending.
        if (byte == 0x07) screen.state = ParseState::Ground;
        else if (byte == 0x1B) screen.state = ParseState::OscEscape;
        break;
      case ParseState::OscEscape:
        screen.state = (byte == '\\') ? ParseState::Ground : ParseState::Osc;
        break;
      case ParseState::String:
        if (byte == 0x1B) screen.state = ParseState::StringEscape;
        break;
      case ParseState::StringEscape:
        screen.state = (byte == '\\') ? ParseState::Ground : ParseState::String;
        break;
    }
  }
}

// One row as UTF-8 in full width, trailing blanks included; row must lie between 1 and Rows.
std::string RowText(const Screen& screen, int row) {
  std::string text;
  for (int c = 1; c <= Cols; ++c) {
    char32_t ch = screen.cells[row][c];
    if (ch < 0x80) {
      text += static_cast<char>(ch);
    } else if (ch < 0x800) {
      text += static_cast<char>(0xC0 | (ch >> 6));
      text += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
      text += static_cast<char>(0xE0 | (ch >> 12));
      text += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
      text += static_cast<char>(0xF0 | (ch >> 18));
      text += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
      text += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (ch & 0x3F));
    }
  }
  return text;
}

// Looks at each row by itself, so text that wraps onto a second row is not found. An empty text
// would match at once, which is why Pump tests for that first.
bool Contains(const Screen& screen, const std::string& text) {
  for (int r = 1; r <= Rows; ++r)
    if (RowText(screen, r).find(text) != std::string::npos) return true;
  return false;
}

std::string Dump(const Screen& screen) {
  std::string out;
  for (int r = 1; r <= Rows; ++r) {
    std::string line = RowText(screen, r);
    // On a blank row nothing is found, and npos + 1 wraps to 0, so the whole line is erased and an
    // empty one is printed.
    line.erase(line.find_last_not_of(' ') + 1);
    out += line + "\n";
  }
  return out;
}

// Real terminals send a different prefix once the program has switched on application cursor keys:
// ESC O B instead of ESC [ B for down. A program may not recognise the wrong form.
std::string CursorKey(const Screen& screen, char direction) {
  return std::string(screen.applicationCursor ? "\x1bO" : "\x1b[") + direction;
}

}  // namespace vt
