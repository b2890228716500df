#include "platform/render.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/cp437.h"

namespace platform::tty {

namespace {

// DOS colour number (black, blue, green, cyan, red, magenta, brown, grey) to ANSI.
constexpr int AnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The VGA text-mode palette.
constexpr uint8_t Vga[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF}};

// Decimal "r;g;b" as the 24-bit colour sequences want it: colour 6 gives "170;85;0". The mask
// keeps the index inside the table.
std::string Rgb(int colour) {
  const uint8_t* c = Vga[colour & 15];
  return std::to_string(c[0]) + ';' + std::to_string(c[1]) + ';' + std::to_string(c[2]);
}

// A negative colour means the terminal's own default. In 16 colours bit 3 selects the bright
// range: 12 has low bits 4, which map to ANSI 1, so the result is "91".
std::string Foreground(int colour, ColourMode mode) {
  if (colour < 0) return "39";
  if (mode == ColourMode::TrueColour) return "38;2;" + Rgb(colour);
  int ansi = AnsiColour[colour & 7];
  return std::to_string((colour & 8 ? 90 : 30) + ansi);
}

std::string Background(int colour, ColourMode mode) {
  if (colour < 0) return "49";
  if (mode == ColourMode::TrueColour) return "48;2;" + Rgb(colour & 7);
  return std::to_string(40 + AnsiColour[colour & 7]);
}

// What a cell amounts to on the terminal once the colour mode is applied; two different cells can
// have the same look.
struct Look {
  char32_t glyph;
  Style style;
};

bool IsBlank(char32_t glyph) { return glyph == U' ' || glyph == 0xA0; }

// The style of every attribute in each colour mode, worked out once: a frame
// looks at each cell's style several times.
struct StyleTable {
  Style style[256];
  bool invisible[256];
};

// Made for the modes in use only: a program draws in one.
std::unique_ptr<StyleTable> StyleTables[3];

const StyleTable& StylesOf(ColourMode mode) {
  std::unique_ptr<StyleTable>& table = StyleTables[static_cast<int>(mode)];
  if (!table) [[unlikely]] {
    table = std::make_unique<StyleTable>();
    for (int a = 0; a < 256; ++a) {
      bool invisible = false;
      table->style[a] = StyleOf(static_cast<uint8_t>(a), mode, invisible);
      table->invisible[a] = invisible;
    }
  }
  return *table;
}

inline Look LookOf(const Cell& cell, ColourMode mode) {
  const StyleTable& t = StylesOf(mode);
  return Look{t.invisible[cell.attr] ? U' ' : common::Cp437Glyph[cell.ch], t.style[cell.attr]};
}

// The part of a style that shows on a blank: no glyph, so no foreground colour,
// no blinking; underline and reverse still show.
Style BlankPart(Style s) {
  s.blink = false;
  // In reverse video the foreground colour fills the cell, so there it shows even on a blank and
  // has to stay.
  if (!s.reverse) {
    s.fg = -1;
    s.bold = false;
  }
  return s;
}

// Whether a cell shows right when written in the pen: a blank shows only part of
// a style.
bool Fits(const Style& pen, const Look& l) {
  return IsBlank(l.glyph) ? BlankPart(pen) == BlankPart(l.style) : pen == l.style;
}

bool SameLook(const Look& a, const Look& b) { return a.glyph == b.glyph && Fits(a.style, b); }

// Glyphs of the control codes (faces, arrows, card suits): some terminals draw
// them wider than one column, so the column is not trusted after one of them.
bool WidthUncertain(uint8_t ch) { return (ch >= 0x01 && ch <= 0x1F) || ch == 0x7F; }

// The SGR that turns the terminal's style into to ("" when it is that already):
// the changes alone when they are shorter than a reset and the whole style.
std::string StyleChange(const RenderState& st, const Style& to) {
  if (st.styleKnown && st.style == to) return "";
  std::string params = "0";
  std::string own = StyleParameters(to, st.mode);
  if (!own.empty()) params += ';' + own;
  if (st.styleKnown) {
    const Style& from = st.style;
    std::string change;
    auto add = [&](const std::string& p) {
      if (!change.empty()) change += ';';
      change += p;
    };
    if (from.bold && !to.bold) add("22");
    if (from.underline && !to.underline) add("24");
    if (from.reverse && !to.reverse) add("27");
    if (from.blink && !to.blink) add("25");
    if (!from.bold && to.bold) add("1");
    if (!from.underline && to.underline) add("4");
    if (!from.reverse && to.reverse) add("7");
    if (!from.blink && to.blink) add("5");
    if (from.fg != to.fg) add(Foreground(to.fg, st.mode));
    if (from.bg != to.bg) add(Background(to.bg, st.mode));
    if (change.size() < params.size()) params = change;
  }
  return "\x1b[" + params + 'm';
}

void AppendStyle(RenderState& st, const Style& to, std::string& out) {
  out += StyleChange(st, to);
  st.style = to;
  st.styleKnown = true;
}

std::string Csi(int n, char final) {
  return n == 1 ? std::string("\x1b[") + final : "\x1b[" + std::to_string(n) + final;
}

// The cells [from, to) of a row as text in the terminal's current style, when
// every one of them shows plainly in it: ASCII only, so that no column is in doubt.
bool Resend(const RenderState& st, const Cell* cells, int row, int from, int to,
            std::string& text) {
  text.clear();
  if (!st.styleKnown) return false;
  for (int c = from; c < to; ++c) {
    Look look = LookOf(cells[(row - 1) * ScreenCols + (c - 1)], st.mode);
    bool plain = look.glyph >= 0x20 && look.glyph < 0x7F && Fits(st.style, look);
    if (!plain) return false;
    text += static_cast<char>(look.glyph);
  }
  return true;
}

// The cheapest bytes that take the cursor from column fromCol (0 = not known) to
// col on the row it is on.
std::string Across(const RenderState& st, const Cell* cells, int row, int fromCol, int col) {
  if (fromCol == col) return "";
  std::string best = col == 1 ? "\r" : "\r" + Csi(col - 1, 'C');
  auto consider = [&](std::string s) {
    if (s.size() < best.size()) best = std::move(s);
  };
  if (st.can.columnMove && col > 1) consider("\x1b[" + std::to_string(col) + 'G');
  std::string gap;
  // A short gap of unchanged cells costs less to send again than to skip.
  if (col > 1 && static_cast<size_t>(col) <= best.size() && Resend(st, cells, row, 1, col, gap))
    consider("\r" + gap);
  if (fromCol > 0 && col > fromCol) {
    consider(Csi(col - fromCol, 'C'));
    if (static_cast<size_t>(col - fromCol) < best.size() &&
        Resend(st, cells, row, fromCol, col, gap))
      consider(gap);
  }
  if (fromCol > col) consider(fromCol - col == 1 ? std::string("\b") : Csi(fromCol - col, 'D'));
  return best;
}

// The cheapest bytes that put the terminal cursor at (row, col). The cells sent
// again on the way are sent as cells holds them, so they must be due or shown so.
std::string MoveBytes(const RenderState& st, const Cell* cells, int row, int col) {
  if (st.row == row && st.col == col) return "";
  std::string best = "\x1b[" + std::to_string(row);
  if (col > 1) best += ';' + std::to_string(col);
  best += 'H';
  auto consider = [&](std::string s) {
    if (s.size() < best.size()) best = std::move(s);
  };
  if (st.row == row) {
    consider(Across(st, cells, row, st.col, col));
  } else if (st.row > 0 && row > st.row) {
    // Never past the screen's last row, so that nothing scrolls.
    int down = row - st.row;
    if (down <= 2) {
      std::string lines;
      for (int i = 0; i < down; ++i) lines += "\r\n";
      consider(lines + Across(st, cells, row, 1, col));
      if (st.can.lineDown) consider(std::string(down, '\n') + Across(st, cells, row, st.col, col));
    }
    consider(Csi(down, 'B') + Across(st, cells, row, st.col, col));
  } else if (st.row > 0) {
    consider(Csi(st.row - row, 'A') + Across(st, cells, row, st.col, col));
  }
  return best;
}

void MoveTo(RenderState& st, const Cell* cells, int row, int col, std::string& out) {
  out += MoveBytes(st, cells, row, col);
  st.row = row;
  st.col = col;
}

// Sends the spaces from column col of a row, up to the last of them that must
// change (no further than last; rowLast is the row's last due cell), as one erase
// when that costs fewer bytes than the blanks themselves. An erase does not set
// the background colour (the terminal fills the cells with its current one, or
// its default), so it is used only where that is the cells' look. Returns the
// last column done, or 0 when the blanks are better sent as text.
int EraseBlanks(RenderState& st, const Cell* cells, int row, int col, int last, int rowLast,
                bool* send, int termCols, std::string& out) {
  if (!st.can.eraseChars) return 0;
  const Cell* line = cells + (row - 1) * ScreenCols;
  Look first = LookOf(line[col - 1], st.mode);
  const Style want = BlankPart(first.style);
  if (want.reverse || want.underline || (want.bg >= 0 && !st.can.eraseColoured)) return 0;
  int end = col, runEnd = col;
  size_t literal = 1, upTo = 1;
  for (int c = col + 1; c <= ScreenCols; ++c) {
    Look look = LookOf(line[c - 1], st.mode);
    if (look.glyph != U' ' || BlankPart(look.style) != want) break;
    runEnd = c;
    ++upTo;
    if (c <= last && send[c]) {
      end = c;
      literal = upTo;
    }
  }
  // To the edge of the line: the terminal's own columns beyond the screen keep
  // their default blanks, so only an erase of default blanks may reach them.
  const bool toEdge = runEnd == ScreenCols && (termCols == ScreenCols || want.bg < 0);
  const int count = end - col + 1;
  const std::string erase = toEdge ? std::string("\x1b[K") : Csi(count, 'X');

  bool penFits = st.styleKnown && BlankPart(st.style) == want;
  std::string literalStyle = penFits ? "" : StyleChange(st, first.style);
  // Blinking is left off: a console may keep it in the cells it erases.
  Style eraseStyle = first.style;
  eraseStyle.blink = false;
  if (penFits && !st.style.blink) eraseStyle = st.style;
  std::string eraseSgr = StyleChange(st, eraseStyle);
  // The erase leaves the cursor where it was: more to send on this row costs a move.
  size_t after = end < rowLast ? Csi(end + 1 - col, 'C').size() : 0;
  if (eraseSgr.size() + erase.size() + after >= literalStyle.size() + literal) return 0;

  MoveTo(st, cells, row, col, out);
  AppendStyle(st, eraseStyle, out);
  out += erase;
  const int erased = toEdge ? ScreenCols : end;
  for (int c = col; c <= erased; ++c) {
    st.shown[(row - 1) * ScreenCols + (c - 1)] = line[c - 1];
    send[c] = false;
  }
  return end;
}

// Cells of one row that are sent together: due cells of one style, with short
// gaps (or gaps of blanks that an erase may cover) between them.
struct Span {
  int row, from, to;
};

// Cells the terminal must change, by row and column (1-based).
struct Due {
  bool cell[ScreenRows + 1][ScreenCols + 1] = {};
  int last[ScreenRows + 1] = {};  // the last due cell of each row
};

void SendSpan(RenderState& st, const Cell* cells, const Span& span, Due& due, int termCols,
              std::string& out) {
  const int r = span.row;
  bool* send = due.cell[r];
  for (int c = span.from; c <= span.to; ++c) {
    if (!send[c]) continue;
    int i = (r - 1) * ScreenCols + (c - 1);
    Look now = LookOf(cells[i], st.mode);
    if (now.glyph == U' ') {
      int done = EraseBlanks(st, cells, r, c, span.to, due.last[r], send, termCols, out);
      if (done > 0) {
        c = done;
        continue;
      }
    }
    MoveTo(st, cells, r, c, out);
    if (!(st.styleKnown && Fits(st.style, now))) AppendStyle(st, now.style, out);
    common::AppendUtf8(out, now.glyph);
    st.shown[i] = cells[i];
    send[c] = false;
    st.col = (c == ScreenCols || WidthUncertain(cells[i].ch)) ? 0 : c + 1;
  }
}

// The spans of a row's due cells, left to right.
void SplitRow(const RenderState& st, const Cell* cells, int r, int last, const bool* send,
              std::vector<Span>& spans) {
  const Cell* line = cells + (r - 1) * ScreenCols;
  int c = 1;
  while (c <= last) {
    if (!send[c]) {
      ++c;
      continue;
    }
    Span span{r, c, c};
    Look first = LookOf(line[c - 1], st.mode);
    Style key = first.style;
    bool text = !IsBlank(first.glyph);
    for (int k = c + 1; k <= last; ++k) {
      if (!send[k]) continue;
      Look look = LookOf(line[k - 1], st.mode);
      bool fits = text ? Fits(key, look) : BlankPart(look.style) == BlankPart(key);
      if (!fits) break;
      if (k - span.to - 1 > 3) {
        bool blanks = true;
        for (int g = span.to + 1; g < k && blanks; ++g) {
          Look gap = LookOf(line[g - 1], st.mode);
          blanks = gap.glyph == U' ' && BlankPart(gap.style) == BlankPart(key);
        }
        if (!blanks) break;
      }
      if (!text && !IsBlank(look.glyph)) {
        key = look.style;
        text = true;
      }
      span.to = k;
    }
    spans.push_back(span);
    c = span.to + 1;
  }
}

// What starting a span costs from where the terminal is: the move and the style.
size_t StartCost(const RenderState& st, const Cell* cells, const Span& span, const Due& due) {
  int c = span.from;
  while (c <= span.to && !due.cell[span.row][c]) ++c;
  if (c > span.to) return 0;  // done already, by an erase to the end of the line
  Look first = LookOf(cells[(span.row - 1) * ScreenCols + (c - 1)], st.mode);
  size_t style = st.styleKnown && Fits(st.style, first) ? 0 : StyleChange(st, first.style).size();
  return MoveBytes(st, cells, span.row, c).size() + style;
}

// Shows the cursor where the program has it, or hides it.
void PlaceCursor(RenderState& st, const Cell* cells, const TerminalCursor& cursor, int rows,
                 std::string& out) {
  if (cursor.visible && cursor.row >= 1 && cursor.row <= rows && cursor.col >= 1 &&
      cursor.col <= ScreenCols) {
    MoveTo(st, cells, cursor.row, cursor.col, out);
    CursorShape shape = cursor.startLine == 0 ? CursorShape::Block : CursorShape::Underline;
    if (st.shape != shape) {
      bool block = shape == CursorShape::Block;
      if (st.linuxConsole)
        out += block ? "\x1b[?6c" : "\x1b[?2c";
      else
        out += block ? "\x1b[1 q" : "\x1b[3 q";
      st.shape = shape;
    }
    if (st.cursorVisible != 1) {
      out += "\x1b[?25h";
      st.cursorVisible = 1;
    }
  } else if (st.cursorVisible != 0) {
    out += "\x1b[?25l";
    st.cursorVisible = 0;
  }
}

// Beyond this many spans a frame is sent in screen order only.
constexpr size_t MaxReordered = 32;

// How the terminal's rows may be scrolled before a frame: rows top..bottom by one,
// up (the new row at the bottom) or down (at the top); none when rows is 0.
struct Scroll {
  int top = 0, bottom = 0;
  bool up = true;
  int newRow() const { return up ? bottom : top; }
};

// Cells of a row that differ from a row the terminal shows (by value: a cheap
// measure of what sending it costs).
int RowDifference(const Cell* want, const Cell* shown) {
  int n = 0;
  for (int c = 0; c < ScreenCols; ++c)
    n += want[c].ch != shown[c].ch || want[c].attr != shown[c].attr;
  return n;
}

// The style a scroll leaves the new row in: its most common blank look where
// erased cells take the pen's background, else the default; and how many of the
// row's cells that leaves still to send.
Style NewRowPen(const RenderState& st, const Cell* row, int& toSend) {
  Look looks[ScreenCols];
  for (int c = 0; c < ScreenCols; ++c) looks[c] = LookOf(row[c], st.mode);
  Style pen;
  if (st.can.eraseColoured) {
    // The blank looks of the row and how often each stands there (a row holds few).
    struct Count {
      Style blank, style;
      int n;
    };
    Count counts[ScreenCols];
    int kinds = 0, best = -1;
    for (const Look& l : looks) {
      if (l.glyph != U' ') continue;
      Style blank = BlankPart(l.style);
      if (blank.reverse || blank.underline) continue;
      int k = 0;
      while (k < kinds && !(counts[k].blank == blank)) ++k;
      if (k == kinds) counts[kinds++] = Count{blank, l.style, 0};
      if (++counts[k].n > (best < 0 ? 0 : counts[best].n)) best = k;
    }
    if (best >= 0) {
      pen = counts[best].style;
      pen.blink = false;
    }
  }
  toSend = 0;
  const Style penBlank = BlankPart(pen);
  for (const Look& l : looks) toSend += !(l.glyph == U' ' && BlankPart(l.style) == penBlank);
  return pen;
}

// The scroll by one row that saves the most cells against what the terminal
// shows: a frame whose rows moved by one (an editor, a list, a help text scrolled)
// then sends only its new row and what else changed.
Scroll FindScroll(const RenderState& st, const Cell* cells, const state::DirtyRange* dirty,
                  int rows) {
  Scroll best;
  if (!st.can.lineInsert || rows < 3) return best;
  if (dirty) {
    int damaged = 0;
    for (int r = 0; r < rows; ++r) damaged += dirty[r].from <= dirty[r].to;
    if (damaged < 3) return best;
  }
  const Cell* shown = st.shown;
  auto row = [](const Cell* base, int r) { return base + (r - 1) * ScreenCols; };
  int same[ScreenRows + 2] = {}, up[ScreenRows + 2] = {}, down[ScreenRows + 2] = {},
      fresh[ScreenRows + 2] = {};
  for (int r = 1; r <= rows; ++r) {
    same[r] = RowDifference(row(cells, r), row(shown, r));
    if (r < rows) up[r] = RowDifference(row(cells, r), row(shown, r + 1));
    if (r > 1) down[r] = RowDifference(row(cells, r), row(shown, r - 1));
  }
  // Nothing to gain unless rows match their neighbours better than their own.
  int possible = 0;
  for (int r = 1; r <= rows; ++r)
    possible += std::max(0, same[r] - std::min(r < rows ? up[r] : ScreenCols,
                                                r > 1 ? down[r] : ScreenCols));
  bool freshKnown[ScreenRows + 2] = {};
  // What the scroll's own sequences cost, in cells sent.
  constexpr int Overhead = 24;
  int bestGain = Overhead;
  if (possible <= Overhead) return best;
  for (int top = 1; top < rows; ++top) {
    // Cells saved by the rows that move into place: up, rows top..bottom-1 take
    // their next row; down, rows top+1..bottom their row before.
    int savedUp = 0, savedDown = 0;
    for (int bottom = top + 1; bottom <= rows; ++bottom) {
      savedUp += same[bottom - 1] - up[bottom - 1];
      savedDown += same[bottom] - down[bottom];
      for (bool isUp : {true, false}) {
        int newRow = isUp ? bottom : top;
        if (!freshKnown[newRow]) {
          NewRowPen(st, row(cells, newRow), fresh[newRow]);
          freshKnown[newRow] = true;
        }
        int gain = (isUp ? savedUp : savedDown) + same[newRow] - fresh[newRow];
        if (gain > bestGain) {
          bestGain = gain;
          best = Scroll{top, bottom, isUp};
        }
      }
    }
  }
  return best;
}

// Scrolls the terminal's rows as s says and moves what st.shown holds with them;
// the new row shows blanks in the pen NewRowPen chose, which blank gives back.
void SendScroll(RenderState& st, const Cell* cells, const Scroll& s, int rows, Cell& blank,
                bool& defaultBlank, std::string& out) {
  int toSend = 0;
  Style pen = NewRowPen(st, cells + (s.newRow() - 1) * ScreenCols, toSend);
  AppendStyle(st, pen, out);
  // A line deleted at one end of the rows and one inserted at the other: the rows
  // below them come back where they were, and the new row is blank in the pen.
  auto at = [](int r) { return r == 1 ? std::string("\x1b[H") : "\x1b[" + std::to_string(r) + 'H'; };
  const int removed = s.up ? s.top : s.bottom, added = s.newRow();
  out += at(removed) + "\x1b[M";
  if (s.up && s.bottom >= rows) {
    st.row = s.top;  // the terminal's last row comes in blank by itself
  } else {
    out += at(added) + "\x1b[L";
    st.row = added;
  }
  st.col = 0;  // some terminals return to the line's start, some do not
  Cell* shown = st.shown;
  if (s.up)
    std::copy(shown + s.top * ScreenCols, shown + s.bottom * ScreenCols,
              shown + (s.top - 1) * ScreenCols);
  else
    std::copy_backward(shown + (s.top - 1) * ScreenCols, shown + (s.bottom - 1) * ScreenCols,
                       shown + s.bottom * ScreenCols);
  // A cell of the new row's own blank look, or none where the pen is the default.
  defaultBlank = pen == Style{};
  blank = Cell{' ', 0x07};
  if (!defaultBlank) {
    const Cell* row = cells + (s.newRow() - 1) * ScreenCols;
    for (int c = 0; c < ScreenCols; ++c) {
      Look l = LookOf(row[c], st.mode);
      if (l.glyph == U' ' && BlankPart(l.style) == BlankPart(pen)) {
        blank = row[c];
        break;
      }
    }
  }
  Cell* fresh = shown + (s.newRow() - 1) * ScreenCols;
  for (int c = 0; c < ScreenCols; ++c) fresh[c] = blank;
}

}  // namespace

// A non-empty noColor overrides everything. Otherwise the terminal name decides whether there is
// colour, but any non-empty colorTerm lifts a colourless name to at least 16 colours: "vt100"
// alone is monochrome, "vt100" with "truecolor" is true colour.
ColourMode ChooseColourMode(const char* term, const char* noColor, const char* colorTerm) {
  if (noColor && *noColor) return ColourMode::Monochrome;
  std::string ct = colorTerm ? colorTerm : "";
  std::transform(ct.begin(), ct.end(), ct.begin(), [](unsigned char c) { return std::tolower(c); });
  bool trueColour = ct == "truecolor" || ct == "24bit";
  std::string t = term ? term : "";
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
  auto starts = [&](const char* p) { return t.rfind(p, 0) == 0; };
  auto ends = [&](const std::string& p) {
    return t.size() >= p.size() && t.compare(t.size() - p.size(), p.size(), p) == 0;
  };
  bool colour;
  // Tested before the colourless names, so that a name such as "vt220-color" counts as colour in
  // spite of its "vt" prefix.
  if (t.find("color") != std::string::npos || t.find("256") != std::string::npos ||
      t.find("direct") != std::string::npos)
    colour = true;
  else if (ends("-mono") || ends("-m") || t.empty() || t == "dumb" || t == "unknown" ||
           starts("vt"))
    colour = false;
  else
    colour = true;  // xterm*, screen*, tmux*, linux, rxvt* and the other emulators
  if (!colour && ct.empty()) return ColourMode::Monochrome;
  return trueColour ? ColourMode::TrueColour : ColourMode::Colour16;
}

namespace {

// The family of a TERM: the name up to its first "-" or "." (xterm-256color,
// screen.xterm-new), in lower case.
std::string FamilyOf(const char* term) {
  std::string t = term ? term : "";
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
  return t.substr(0, t.find_first_of("-."));
}

}  // namespace

namespace {

struct Family {
  const char* name;
  TerminalAbilities can;
};

// The terminal families known to take the sequences of a VT100 or better, with
// what each can do beyond that. GNU screen erases in the default colour unless told
// otherwise; the DEC terminals have no column move; the DOS-like ANSI ones may take
// LF as a new line.
const Family* FindFamily(const std::string& family) {
  constexpr TerminalAbilities All{true, true, true, true, true},
      Ansi{true, false, false, false, false}, Dec{false, true, true, false, true};
  static const Family table[] = {
      {"xterm", All},       {"tmux", All},        {"linux", All},       {"rxvt", All},
      {"urxvt", All},       {"putty", All},       {"konsole", All},     {"gnome", All},
      {"vte", All},         {"alacritty", All},   {"kitty", All},       {"foot", All},
      {"st", All},          {"wezterm", All},     {"mintty", All},      {"iterm", All},
      {"iterm2", All},      {"contour", All},     {"ms", All},          {"mlterm", All},
      {"eterm", All},       {"terminator", All},  {"termite", All},
      {"screen", {true, true, false, false, true}},
      {"hurd", {true, false, true, true, false}},
      {"vt100", {false, true, false, false, false}}, {"vt102", {false, true, false, false, true}},
      {"vt220", Dec},       {"vt320", Dec},       {"vt420", Dec},       {"vt520", Dec},
      {"ansi", Ansi},       {"cygwin", Ansi},     {"aterm", Ansi},      {"kterm", Ansi},
      {"fbterm", Ansi},     {"jfbterm", Ansi},    {"interix", Ansi},    {"rio", Ansi},
      {"pcansi", {}},
  };
  for (const Family& f : table)
    if (family == f.name) return &f;
  return nullptr;
}

}  // namespace

TerminalKind KindOfTerminal(const char* term) {
  std::string t = term ? term : "";
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
  if (t == "dumb") return TerminalKind::Dumb;
  return FindFamily(FamilyOf(term)) ? TerminalKind::Known : TerminalKind::Unknown;
}

TerminalAbilities AbilitiesOf(const char* term) {
  const Family* f = FindFamily(FamilyOf(term));
  return f ? f->can : TerminalAbilities{};
}

// Splits a DOS attribute byte: 1Fh in a colour mode is foreground 15 on background 1. In
// monochrome no colour numbers are set, and 78h becomes reverse with bold. invisible is set only
// in monochrome, for 00h, 08h, 80h and 88h.
Style StyleOf(uint8_t attr, ColourMode mode, bool& invisible) {
  invisible = false;
  Style s;
  if (mode == ColourMode::Monochrome) {
    // The monochrome adapter: black on black is blank, black on grey reverse,
    // blue underlined; the intensity bit is bold.
    if ((attr & 0x77) == 0x00) {
      invisible = true;
      return s;
    }
    if ((attr & 0x77) == 0x70)
      s.reverse = true;
    else if ((attr & 0x07) == 0x01)
      s.underline = true;
    s.bold = attr & 0x08;
    s.blink = attr & 0x80;
    return s;
  }
  s.fg = attr & 0x0F;
  s.bg = (attr >> 4) & 0x07;  // bit 7 is blink, not a bright background
  s.blink = attr & 0x80;
  return s;
}

// Lists only what is switched on, without a leading reset, so it is complete only after a "0",
// which AppendStyle puts in front. White on blue in 16 colours gives "97;44".
std::string StyleParameters(const Style& s, ColourMode mode) {
  std::string p;
  auto add = [&](const std::string& x) {
    if (!p.empty()) p += ';';
    p += x;
  };
  if (s.bold) add("1");
  if (s.underline) add("4");
  if (s.blink) add("5");
  if (s.reverse) add("7");
  if (s.fg >= 0) add(Foreground(s.fg, mode));
  if (s.bg >= 0) add(Background(s.bg, mode));
  return p;
}

std::string SizeNotice(int rows, int cols, bool leaveOffered) {
  std::string text = "Quadrant needs a terminal of at least " + std::to_string(ScreenCols) +
                     " x " + std::to_string(MinTermRows) + " (this one is " +
                     std::to_string(cols) + " x " + std::to_string(rows) + ").";
  if (leaveOffered) text += " Press Esc, then Y to leave Quadrant.";
  return text;
}

// Fills lines greedily and counts bytes, not columns. Runs of blanks collapse to one. "aa bb
// cccccc" at width 5 gives "aa bb", "ccccc" and "c"; the rest of a cut word stays open for the
// words after it.
std::vector<std::string> WrapWords(const std::string& text, int width) {
  std::vector<std::string> lines;
  // With a width of 0 the cutting loop below would remove nothing from the word and never end.
  if (width < 1) width = 1;
  const size_t w = static_cast<size_t>(width);
  std::string line;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    size_t end = text.find(' ', i);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(i, end - i);
    i = end;
    if (!line.empty() && line.size() + 1 + word.size() <= w) {
      line += ' ' + word;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    line.clear();
    while (word.size() > w) {  // a word longer than a line is cut
      lines.push_back(word.substr(0, w));
      word.erase(0, w);
    }
    line = word;
  }
  // Empty text still yields one empty line, so the result is never empty.
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

// The shown cells may stay as they are, because valid = false makes the next frame ignore them. A
// cursorVisible of -1 matches neither state, so the next frame sends the cursor's visibility
// again.
void ForgetScreen(RenderState& st) {
  st.valid = false;
  st.styleKnown = false;
  st.row = st.col = 0;
  st.cursorVisible = -1;
  st.shape = CursorShape::Unknown;
  st.noticeRows = st.noticeCols = 0;
}

void RenderFrame(RenderState& st, const Cell* cells, const state::DirtyRange* dirty,
                 const TerminalCursor& cursor, int termRows, int termCols, std::string& out) {
  if (termRows < MinTermRows || termCols < ScreenCols) {
    if (st.noticeRows != termRows || st.noticeCols != termCols ||
        st.noticeOffered != st.leaveOffered) {
      out += "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
      std::vector<std::string> lines =
          WrapWords(SizeNotice(termRows, termCols, st.leaveOffered), termCols);
      for (size_t i = 0; i < lines.size() && static_cast<int>(i) < termRows; ++i) {
        if (i > 0) out += "\r\n";
        out += lines[i];
      }
      st.noticeRows = termRows;
      st.noticeCols = termCols;
      st.noticeOffered = st.leaveOffered;
    }
    st.valid = false;
    st.style = Style{};
    st.styleKnown = true;
    st.row = st.col = 0;
    st.cursorVisible = 0;
    return;
  }
  st.noticeRows = st.noticeCols = 0;
  // 80 x 24: the screen without its status line.
  const int rows = std::min(ScreenRows, termRows);

  bool full = !st.valid;
  if (full) {
    out += "\x1b[0m\x1b[2J";
    // Lines are inserted and deleted within the scroll region: one a program run
    // before left set must not narrow them.
    if (st.can.lineInsert) out += "\x1b[r";
    st.style = Style{};
    st.styleKnown = true;
    st.row = st.col = 0;
  }
  Scroll scroll;
  int defaultRow = 0;  // a row the terminal shows as default blanks (scrolled in)
  if (!full) {
    scroll = FindScroll(st, cells, dirty, rows);
    if (scroll.top > 0) {
      Cell blank;
      bool defaultBlank = false;
      SendScroll(st, cells, scroll, termRows, blank, defaultBlank, out);
      if (defaultBlank) defaultRow = scroll.newRow();
    }
  }
  Due due;
  std::vector<Span> spans;
  for (int r = 1; r <= rows; ++r) {
    int from = 1, to = ScreenCols;
    bool moved = r >= scroll.top && r <= scroll.bottom;  // compared whole
    if (!full && dirty && !moved) {
      from = std::max(1, dirty[r - 1].from);
      to = std::min(ScreenCols, dirty[r - 1].to);
      if (from > to) continue;
    }
    // Which cells the terminal must change; after the clear every cell shows a
    // blank in the default style.
    bool* send = due.cell[r];
    int last = 0;
    for (int c = from; c <= to; ++c) {
      int i = (r - 1) * ScreenCols + (c - 1);
      Look now = LookOf(cells[i], st.mode);
      send[c] = full || r == defaultRow ? !(now.glyph == U' ' && BlankPart(now.style) == Style{})
                                        : !SameLook(LookOf(st.shown[i], st.mode), now);
      if (send[c])
        last = c;
      else
        st.shown[i] = cells[i];
    }
    due.last[r] = last;
    SplitRow(st, cells, r, last, send, spans);
  }
  st.valid = true;

  // In screen order; and when few spans change, also in the order that takes the
  // cheapest next span each time (the style the terminal has, the shortest move),
  // which saves colour changes when a bar moves. The shorter one is sent.
  if (spans.size() < 2 || spans.size() > MaxReordered) {
    for (const Span& span : spans) SendSpan(st, cells, span, due, termCols, out);
    PlaceCursor(st, cells, cursor, rows, out);
    return;
  }
  RenderState inOrder = st;
  Due inOrderDue = due;
  std::string inOrderOut;
  for (const Span& span : spans) SendSpan(inOrder, cells, span, inOrderDue, termCols, inOrderOut);
  PlaceCursor(inOrder, cells, cursor, rows, inOrderOut);

  std::string cheapOut;
  std::vector<bool> sent(spans.size(), false);
  for (size_t n = 0; n < spans.size(); ++n) {
    size_t pick = 0, best = SIZE_MAX;
    for (size_t k = 0; k < spans.size(); ++k) {
      if (sent[k]) continue;
      size_t cost = StartCost(st, cells, spans[k], due);
      if (cost < best) {
        best = cost;
        pick = k;
      }
    }
    sent[pick] = true;
    SendSpan(st, cells, spans[pick], due, termCols, cheapOut);
  }
  PlaceCursor(st, cells, cursor, rows, cheapOut);
  if (inOrderOut.size() <= cheapOut.size()) {
    st = inOrder;
    out += inOrderOut;
  } else {
    out += cheapOut;
  }
}

}  // namespace platform::tty
