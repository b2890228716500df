/*
 * Checks the bytes the terminal renderer sends for a 25 x 80 screen. Tests edit a Screen through
 * Put, which also records the damage, and pass it through Render. The output is then compared with
 * exact bytes, held under a size limit, or fed to Terminal, whose grid Differences matches against
 * what Expected derives from the cells. A RenderState carries the renderer's knowledge of the
 * terminal from one frame to the next, so the order of the Render calls in a test matters, and a
 * Terminal must be fed each frame in turn.
 */
#include "platform/render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "common/cp437.h"
#include "vtscreen.h"

namespace {

using platform::Cell;
using platform::ScreenCols;
using platform::ScreenRows;
using platform::state::DirtyRange;
using platform::tty::ColourMode;
using platform::tty::TerminalAbilities;
using platform::tty::TerminalCursor;
using platform::tty::RenderFrame;
using platform::tty::RenderState;
using platform::tty::StyleOf;
using platform::tty::StyleParameters;

// A 25 x 80 screen with its damage ranges, as the video memory keeps them.
struct Screen {
  // Row by row, while rows and columns are counted from 1: row 3, column 5 is cell (3 - 1) * 80 +
  // (5 - 1) = 164.
  Cell cells[ScreenRows * ScreenCols];
  // One range of columns per row, counted from 1 with both ends included. A range with from
  // greater than to is empty.
  DirtyRange dirty[ScreenRows];
  TerminalCursor cursor;

  // Fills the cells without recording damage. That is enough for a first frame, since a fresh
  // RenderState draws the whole screen whatever the ranges say; later changes have to go through
  // Put to be noticed.
  explicit Screen(uint8_t attr = 0x07) {
    for (auto& c : cells) c = Cell{' ', attr};
  }
  // Writes code page 437 bytes, one per cell, and widens the row's damage to cover them. There is
  // no clipping: the caller keeps the text within the row, so that col + size - 1 is at most 80.
  void Put(int row, int col, const std::string& text, uint8_t attr) {
    for (size_t i = 0; i < text.size(); ++i) {
      int c = col + static_cast<int>(i);
      cells[(row - 1) * ScreenCols + (c - 1)] = Cell{static_cast<uint8_t>(text[i]), attr};
    }
    // A row has a single range, so a second edit stretches it over the gap: columns 5 to 9 and
    // then 20 to 22 give 5 to 22. The cells between are compared again but cost no bytes if they
    // are unchanged. Empty text on an undamaged row gives from = col and to = col - 1, which still
    // counts as empty.
    auto& d = dirty[row - 1];
    int last = col + static_cast<int>(text.size()) - 1;
    if (d.from > d.to) {
      d.from = col;
      d.to = last;
    } else {
      d.from = std::min(d.from, col);
      d.to = std::max(d.to, last);
    }
  }
  void Fill(int row, int col, int width, char ch, uint8_t attr) {
    Put(row, col, std::string(width, ch), attr);
  }
};

// Renders one frame and then empties the damage, so that the next call's output comes just from
// the edits made in between. The rows and cols are the terminal's size, rows first; the screen
// itself stays 25 x 80.
std::string Render(RenderState& st, Screen& s, int rows = 25, int cols = 80) {
  std::string out;
  RenderFrame(st, s.cells, s.dirty, s.cursor, rows, cols, out);
  for (auto& d : s.dirty) d = DirtyRange{};
  return out;
}

// A renderer that has sent nothing yet, so its first frame is a full one. Without a second
// argument the terminal has none of the optional abilities, and the bytes expected in such tests
// use just the basic sequences.
RenderState Fresh(ColourMode mode, TerminalAbilities can = {}) {
  RenderState st;
  st.mode = mode;
  st.can = can;
  return st;
}

// The values in order, as the cases below use them: move to a column (CHA), a line feed that keeps
// the column, erase characters, erase in the pen's background colour, and insert or delete lines.
// A value left out is false, so this one does not scroll.
constexpr TerminalAbilities Xterm{true, true, true, true};
constexpr TerminalAbilities XtermScrolling{true, true, true, true, true};  // and IL / DL

// A minimal terminal: enough of ECMA-48 to replay what the renderer sends.
struct Terminal {
  struct Pen {
    // -1 is the terminal's default colour. The bit above the 24 RGB bits keeps true black,
    // 0x1000000, apart from the default and from SGR codes such as 30.
    int fg = -1, bg = -1;  // SGR colour code, or 0x1000000 + RGB for 24-bit
    bool bold = false, underline = false, reverse = false, blink = false;
  };
  struct Glyph {
    char32_t ch = U' ';
    Pen pen;
  };
  // Indexed from 0 while row and col count from 1, hence the - 1 in each access.
  Glyph grid[ScreenRows][ScreenCols];
  int row = 1, col = 1;
  bool cursorShown = true;
  Pen pen;
  bool bce = true;  // erased cells take the pen's background, else the default one
  int top = 1, bottom = ScreenRows;  // the rows that scroll
  // Problems are appended here and Feed goes on or gives up; nothing clears the text. A test that
  // feeds many frames can therefore check it after each one and still see an earlier fault.
  std::string error;

  // The region by one row; the new row is erased.
  void ScrollRegion(bool up) {
    // Each row takes the one below it, working downwards so that a row is read before it is
    // overwritten. With top 3 and bottom 5, row 4 goes to 3, row 5 to 4, and row 5 is left to be
    // erased.
    if (up) {
      for (int r = top; r < bottom; ++r) std::copy_n(grid[r], ScreenCols, grid[r - 1]);
    } else {
      // The other direction has to work upwards for the same reason; going downwards would copy
      // the top row into all the others.
      for (int r = bottom; r > top; --r) std::copy_n(grid[r - 2], ScreenCols, grid[r - 1]);
    }
    for (auto& g : grid[(up ? bottom : top) - 1]) g = Erased();
  }

  // An erased cell: blank, no attribute but (with bce) the background.
  Glyph Erased() const {
    // Reverse, underline and blinking of the pen do not reach an erased cell. This is why the
    // renderer may not use an erase for reverse or underlined blanks: the comparison would find
    // the attribute gone.
    Glyph g;
    if (bce) g.pen.bg = pen.bg;
    return g;
  }

  void Sgr(const std::vector<int>& p) {
    // A sequence without parameters, ESC [ m, is a full reset, the same as a single 0.
    if (p.empty()) pen = Pen{};
    for (size_t i = 0; i < p.size(); ++i) {
      int v = p[i];
      // A 0 inside a list resets what came before it, and the codes after it build on the plain
      // pen. Codes outside this chain, such as 100 to 107 for bright backgrounds, end up in error,
      // so the renderer is held to the forms listed here.
      if (v == 0) pen = Pen{};
      else if (v == 1) pen.bold = true;
      else if (v == 22) pen.bold = false;
      else if (v == 4) pen.underline = true;
      else if (v == 24) pen.underline = false;
      else if (v == 5) pen.blink = true;
      else if (v == 25) pen.blink = false;
      else if (v == 7) pen.reverse = true;
      else if (v == 27) pen.reverse = false;
      else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) pen.fg = v;
      else if (v == 39) pen.fg = -1;
      else if (v >= 40 && v <= 47) pen.bg = v;
      else if (v == 49) pen.bg = -1;
      else if ((v == 38 || v == 48) && i + 4 < p.size() && p[i + 1] == 2) {
        // 38;2;170;85;0 becomes 0x1000000 | 0xAA5500 = 0x1AA5500, the form Expected builds from
        // the palette.
        int rgb = 0x1000000 | (p[i + 2] << 16) | (p[i + 3] << 8) | p[i + 4];
        (v == 38 ? pen.fg : pen.bg) = rgb;
        // Skips the 2 and the three components; the loop's own step passes the 38 or 48. Otherwise
        // a component of 5 or 7 would be read as blinking or reverse.
        i += 4;
      } else error += "bad SGR " + std::to_string(v) + "; ";
    }
  }

  // Replays one frame's bytes on the grid. No half-read sequence is kept between calls, so a frame
  // has to end on a sequence boundary: an escape cut off by the end of the bytes is an error and
  // stops the replay.
  void Feed(const std::string& bytes) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t n = bytes.size(), i = 0;
    while (i < n) {
      unsigned char b = s[i];
      if (b == 0x1b) {
        if (i + 1 >= n || s[i + 1] != '[') {
          error += "bad escape; ";
          return;
        }
        // Collects everything from 20h to 3Fh up to the final byte. That takes in the private mark
        // "?" and the space of the cursor shape sequence as well as digits and semicolons.
        size_t j = i + 2;
        std::string params;
        while (j < n && s[j] >= 0x20 && s[j] <= 0x3F) params += static_cast<char>(s[j++]);
        if (j >= n) {
          error += "cut sequence; ";
          return;
        }
        char final = static_cast<char>(s[j]);
        i = j + 1;
        // Private modes: showing and hiding the cursor is modelled, and others are passed over
        // without an error.
        if (!params.empty() && params[0] == '?') {
          if (params == "?25" && final == 'h') cursorShown = true;
          if (params == "?25" && final == 'l') cursorShown = false;
          continue;
        }
        // Has to come before the numbers are parsed, because the space in "1 q" would be reported
        // as an odd parameter.
        if (final == 'q') continue;  // cursor shape
        std::vector<int> p;
        std::string cur;
        bool any = false;
        // The added semicolon closes the last number, so "5;10" gives {5, 10} without a special
        // case after the loop. An empty position counts as 0.
        for (char c : params + ";") {
          if (c == ';') {
            p.push_back(any ? std::stoi(cur) : 0);
            cur.clear();
            any = false;
          } else if (c >= '0' && c <= '9') {
            cur += c;
            any = true;
          } else {
            error += "odd parameter; ";
          }
        }
        // With no parameters the loop above still stores one 0. Dropping it lets Sgr tell a bare
        // ESC [ m by its empty list.
        if (params.empty()) p.clear();
        // A parameter that is absent or 0 takes the default, as ECMA-48 has it for moves and
        // counts: ESC [ 1 H means row 1, column 1, and ESC [ B moves down one row.
        auto arg = [&](size_t k, int def) { return k < p.size() && p[k] > 0 ? p[k] : def; };
        switch (final) {
          case 'H': row = arg(0, 1); col = arg(1, 1); break;
          case 'G': col = arg(0, 1); break;
          case 'C': col += arg(0, 1); break;
          case 'D': col -= arg(0, 1); break;
          case 'A': row -= arg(0, 1); break;
          case 'B': row += arg(0, 1); break;
          case 'X':
            // Erases without moving the cursor, so text after the run needs a move of its own. The
            // run stops at the last column and does not go on into the next row.
            for (int k = 0; k < arg(0, 1) && col + k <= ScreenCols; ++k)
              grid[row - 1][col - 1 + k] = Erased();
            break;
          case 'K':
            // The forms that erase to the left or the whole line are not modelled. They are
            // reported, so that a renderer starting to use one does not pass by accident.
            if (!p.empty() && p[0] != 0) error += "EL other than to the end; ";
            for (int k = col; k <= ScreenCols; ++k) grid[row - 1][k - 1] = Erased();
            break;
          case 'J':
            // Clears the whole grid whatever the parameter is, and leaves the cursor where it was.
            for (auto& r : grid)
              for (auto& g : r) g = Erased();
            break;
          case 'm': Sgr(p); break;
          case 'r':
            // Setting the scrolling rows also sends the cursor home, so a renderer that sets a
            // region has to place the cursor again afterwards. Without parameters the region is
            // the whole screen.
            top = arg(0, 1);
            bottom = arg(1, ScreenRows);
            row = col = 1;
            break;
          case 'L':
          case 'M':
            // Insert or delete lines: the rows from the cursor's to the region's
            // bottom move.
            if (row < top || row > bottom) break;
            // ScrollRegion moves the rows from top to bottom, so the cursor's row stands in as the
            // top for each step and the real one is put back. With region 3 to 12 and the cursor
            // on row 5, deleting a line moves rows 6 to 12 up by one, erases row 12 and leaves
            // rows 3 and 4 alone.
            for (int k = 0; k < arg(0, 1); ++k) {
              int savedTop = top;
              top = row;
              ScrollRegion(final == 'M');
              top = savedTop;
            }
            // The cursor goes to column 1 after lines were inserted or deleted. Outside the region
            // the sequence does nothing, and the column stays too.
            col = 1;
            break;
          default: error += std::string("unknown final ") + final + "; ";
        }
        // A real terminal would stop at the edge without a word. Here a move past it is an error,
        // so the renderer's idea of the position cannot drift unseen, and the clamp keeps the grid
        // accesses that follow within bounds.
        if (row < 1 || row > ScreenRows || col < 1 || col > ScreenCols) {
          error += "cursor off screen; ";
          row = std::clamp(row, 1, ScreenRows);
          col = std::clamp(col, 1, ScreenCols);
        }
        continue;
      }
      if (b == '\r') { col = 1; ++i; continue; }
      if (b == '\n') {  // down in the same column; the screen must not scroll
        if (++row > ScreenRows) error += "scrolled; ";
        ++i;
        continue;
      }
      if (b == '\b') { if (col > 1) --col; ++i; continue; }
      if (b < 0x20) { error += "control byte; "; ++i; continue; }
      char32_t cp = 0;
      int len = common::Utf8SequenceLength(s + i, n - i, &cp);
      if (len <= 0) { error += "bad UTF-8; "; return; }
      i += len;
      grid[row - 1][col - 1] = Glyph{cp, pen};
      // After column 80 the cursor stays on it, so one more character would overwrite that cell
      // and show up in Differences.
      if (col < ScreenCols) ++col;  // no automatic wrap
    }
  }
};

// The screen's colour numbers have blue in bit 0 and red in bit 2, ANSI numbers the other way
// round: 1 (blue) becomes 4, 4 (red) becomes 1, and 6 (brown) becomes 3, sent as 33.
constexpr int Ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int Vga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                         0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                         0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// What a cell must look like on the terminal, worked out independently.
Terminal::Glyph Expected(const Cell& c, ColourMode mode) {
  // Does not call StyleOf, the renderer's own conversion; a mistake there would otherwise appear
  // on both sides of the comparison and go unnoticed.
  Terminal::Glyph g;
  g.ch = common::Cp437Glyph[c.ch];
  if (mode == ColourMode::Monochrome) {
    // The mask leaves out the bright and blink bits, so 00h, 08h, 80h and 88h all show nothing,
    // whatever character the cell holds.
    if ((c.attr & 0x77) == 0) {
      g.ch = U' ';
      return g;
    }
    // Only 70h under the mask is reverse, with or without the bright and blink bits: 78h is bold
    // reverse. Underline needs a foreground of 1, as in 01h or 09h.
    g.pen.reverse = (c.attr & 0x77) == 0x70;
    g.pen.underline = !g.pen.reverse && (c.attr & 7) == 1;
    g.pen.bold = c.attr & 8;
    g.pen.blink = c.attr & 0x80;
    return g;
  }
  // Bit 7 is blinking, not a bright background, so the background has three bits: F0h is black on
  // colour 7, blinking.
  int fg = c.attr & 15, bg = (c.attr >> 4) & 7;
  if (mode == ColourMode::TrueColour) {
    g.pen.fg = 0x1000000 | Vga[fg];
    g.pen.bg = 0x1000000 | Vga[bg];
  } else {
    // For 1Eh the foreground is 14: bit 3 is set, so 90 + Ansi[6] = 93. The background 1 gives 40
    // + Ansi[1] = 44.
    g.pen.fg = (fg & 8 ? 90 : 30) + Ansi[fg & 7];
    g.pen.bg = 40 + Ansi[bg];
  }
  g.pen.blink = c.attr & 0x80;
  return g;
}

// Compares what the terminal shows with the screen; a blank's colour and
// blinking do not show, so only its background (and underline, reverse) count.
std::string Differences(const Terminal& t, const Screen& s, ColourMode mode) {
  std::string diff;
  for (int r = 0; r < ScreenRows; ++r) {
    for (int c = 0; c < ScreenCols; ++c) {
      Terminal::Glyph want = Expected(s.cells[r * ScreenCols + c], mode);
      const Terminal::Glyph& got = t.grid[r][c];
      // A0h here is the Unicode no-break space, which looks as empty as a plain one.
      bool blank = want.ch == U' ' || want.ch == 0xA0;
      bool same = got.ch == want.ch && got.pen.bg == want.pen.bg &&
                  got.pen.underline == want.pen.underline && got.pen.reverse == want.pen.reverse;
      // Reverse paints a blank in the foreground colour, so there the foreground and bold become
      // visible and have to match.
      if (!blank || want.pen.reverse)
        same = same && got.pen.fg == want.pen.fg && got.pen.bold == want.pen.bold;
      if (!blank) same = same && got.pen.blink == want.pen.blink;
      // Limits the message when a whole screen is wrong. The string is still not empty, which is
      // what makes the test fail.
      if (!same && diff.size() < 400)
        diff += "(" + std::to_string(r + 1) + "," + std::to_string(c + 1) + " attr " +
                std::to_string(s.cells[r * ScreenCols + c].attr) + " ch " +
                std::to_string(s.cells[r * ScreenCols + c].ch) + " shows " +
                std::to_string(static_cast<int>(got.ch)) + ") ";
    }
  }
  return diff;
}

TEST(Render, FirstFrameRepaintsAllThenUnchangedFrameSendsNothing) {
  RenderState st = Fresh(ColourMode::Colour16);
  Screen s(0x1F);
  s.Put(3, 5, "Hello", 0x1E);
  std::string first = Render(st, s);
  // rfind with position 0 can match just at the start, so this checks that the frame begins with a
  // reset and a clear. The reset comes first because a clear may fill the screen with the pen's
  // background.
  EXPECT_EQ(first.rfind("\x1b[0m\x1b[2J", 0), 0u);
  // This terminal cannot erase characters, so each of the 25 * 80 = 2000 coloured cells costs at
  // least one byte.
  EXPECT_GT(first.size(), 2000u);
  EXPECT_EQ(Render(st, s), "");
  // Even when every row claims damage, identical cells send nothing.
  for (int r = 1; r <= ScreenRows; ++r) s.dirty[r - 1] = DirtyRange{1, ScreenCols};
  EXPECT_EQ(Render(st, s), "");
}

TEST(Render, OneChangedCellIsAMoveAColourAndTheGlyph) {
  RenderState st = Fresh(ColourMode::Colour16);
  Screen s(0x07);
  Render(st, s);
  s.Put(5, 10, "X", 0x1E);
  EXPECT_EQ(Render(st, s), "\x1b[5;10H\x1b[93;44mX");
  // The cursor stands on column 11 after the X, and the pen still has the colours of 1Eh.
  s.Put(5, 11, "Y", 0x1E);  // right after the last one: no move, no colour
  EXPECT_EQ(Render(st, s), "Y");
}

TEST(Render, DamageRangesLimitTheComparison) {
  RenderState st = Fresh(ColourMode::Colour16);
  Screen s(0x07);
  Render(st, s);
  // Written past Put, so row 1 has no damage. The Put below stores the same Z again, and it is
  // sent then, because the comparison is with what the terminal shows and not with the cell's
  // earlier content.
  s.cells[0] = Cell{'Z', 0x07};  // changed without damage: not looked at
  EXPECT_EQ(Render(st, s), "");
  s.Put(1, 1, "Z", 0x07);
  EXPECT_EQ(Render(st, s), "\x1b[1HZ");
}

// A menu as the program draws it: a double frame, identifiers and descriptions,
// and the highlight bar on one of them.
void DrawMenu(Screen& s, int barRow) {
  // 1 + 78 + 1 characters, the full 80 columns. Each call redraws all of this and damages the rows
  // with it, so a test of a moved bar depends on the renderer finding the few cells that differ.
  s.Put(1, 1, std::string("\xC9") + std::string(78, '\xCD') + "\xBB", 0x1F);
  for (int r = 2; r <= 23; ++r) {
    s.Put(r, 1, "\xBA", 0x1F);
    s.Put(r, 80, "\xBA", 0x1F);
  }
  s.Put(24, 1, std::string("\xC8") + std::string(78, '\xCD') + "\xBC", 0x1F);
  const char* items[] = {"Word processing", "Spreadsheet", "Electronic mail", "Backup the disk",
                         "Games", "Leave to DOS for a moment", "Utilities", "Print the logs"};
  for (int i = 0; i < 8; ++i) {
    // The items stand on rows 4 to 11, so barRow 5 highlights item 2.
    int r = 4 + i;
    bool bar = r == barRow;
    std::string id = " " + std::to_string(i + 1) + " ";
    std::string text = std::string(items[i]);
    // Pads to 60, so an item may not be longer. With the three characters of the number the bar
    // covers columns 8 to 70, 63 cells.
    text += std::string(60 - text.size(), ' ');
    s.Put(r, 8, id, bar ? 0x70 : 0x1E);
    s.Put(r, 11, text, bar ? 0x70 : 0x1F);
  }
  s.Put(25, 1, " 9:41:07 AM  Wednesday  Jan  4, 1989", 0x30);
}

TEST(Render, MovingTheBarCostsAFewHundredBytes) {
  const ColourMode modes[] = {ColourMode::Colour16, ColourMode::TrueColour,
                              ColourMode::Monochrome};
  for (ColourMode mode : modes) {
    RenderState st = Fresh(mode);
    Screen s(0x1F);
    DrawMenu(s, 5);
    Render(st, s);
    for (auto& d : s.dirty) d = DirtyRange{};
    DrawMenu(s, 6);  // redraws every row; only two rows really change
    std::string out = Render(st, s);
    // Two rows of 63 cells change colour, 126 characters at the least, which is where the lower
    // limit comes from. The rest is moves and colours, longer in 24-bit colour.
    EXPECT_LT(out.size(), mode == ColourMode::TrueColour ? 400u : 300u) << int(mode);
    EXPECT_GT(out.size(), 100u) << int(mode);
  }
}

// The bar's row is drawn last in screen order when the bar moves down; on the next
// move the terminal still has its colours, so the new bar's row goes first.
TEST(Render, BarMoveStartsInTheStyleTheTerminalHas) {
  RenderState st = Fresh(ColourMode::Colour16, Xterm);
  Terminal t;
  Screen s(0x1F);
  DrawMenu(s, 5);
  t.Feed(Render(st, s));
  DrawMenu(s, 6);
  std::string down = Render(st, s);
  t.Feed(down);
  // Row 5, the old bar, goes first, and row 6 follows in the bar's colours. The pen and the cursor
  // stay there for the next frame.
  EXPECT_EQ(down.rfind("\x1b[5;8H", 0), 0u) << down;  // in screen order
  DrawMenu(s, 7);
  std::string next = Render(st, s);
  t.Feed(next);
  // From row 6 a line feed and a column move reach the new bar, with no colour sequence before the
  // text. Row 6 is restored afterwards, in 93;44 for its number.
  EXPECT_EQ(next.rfind("\n\x1b[8G 4 Backup the disk", 0), 0u) << next;
  EXPECT_NE(next.find("\x1b[6;8H\x1b[93;44m 3 "), std::string::npos) << next;
  EXPECT_EQ(t.error, "");
  EXPECT_EQ(Differences(t, s, ColourMode::Colour16), "");
}

TEST(Render, ClockTickIsCheap) {
  RenderState st = Fresh(ColourMode::Colour16);
  Screen s(0x1F);
  DrawMenu(s, 5);
  s.cursor = TerminalCursor{10, 20, true, 6};  // an editor's cursor elsewhere
  Render(st, s);
  // This frame is not measured. It leaves the pen in the status line's colours, so the ones below
  // pay for moves and digits. The visible cursor at row 10 makes each of them travel to row 25 and
  // back.
  s.Put(25, 1, " 9:59:59 AM", 0x30);
  Render(st, s);
  s.Put(25, 1, "10:00:00 AM", 0x30);  // eight characters change at once
  std::string out = Render(st, s);
  EXPECT_LT(out.size(), 40u) << out;
  s.Put(25, 1, "10:00:01 AM", 0x30);
  EXPECT_LT(Render(st, s).size(), 25u);
}

// Runs body(can, mode, rng, st, t) for each terminal in every colour mode, each with
// a fresh renderer state, terminal model and random source.
template <typename Body>
void OnEveryTerminal(std::initializer_list<TerminalAbilities> abilities, unsigned seed,
                     Body body) {
  for (const TerminalAbilities& can : abilities) {
    for (ColourMode mode :
         {ColourMode::Colour16, ColourMode::TrueColour, ColourMode::Monochrome}) {
      // A fixed seed per mode, so a failure comes back on the next run, and the terminals of one
      // mode all see the same sequence of edits.
      std::mt19937 rng(seed + static_cast<unsigned>(mode));
      RenderState st = Fresh(mode, can);
      Terminal t;
      // The model has to fill erased cells as the abilities claim. A renderer that erases in
      // colour where it may not then leaves cells with the default background, and the comparison
      // fails.
      t.bce = can.eraseColoured;
      body(can, mode, rng, st, t);
    }
  }
}

TEST(Render, ReplayedOutputShowsTheScreen) {
  // None, xterm's, a VT220's, GNU screen's, and an erase without a column move.
  OnEveryTerminal({{}, Xterm, {false, true, true, false}, {true, true, false, false},
                   {false, false, true, true}},
                  1234, [](const TerminalAbilities& can, ColourMode mode, std::mt19937& rng,
                           RenderState& st, Terminal& t) {
      Screen s(0x07);
      const std::string where = "mode " + std::to_string(int(mode)) + " column move " +
                                std::to_string(can.columnMove) + " erase " +
                                std::to_string(can.eraseChars) + " frame ";
      // The model keeps its content from frame to frame and the whole screen is compared each
      // time, so a cell wrongly skipped is caught in the frame that skipped it.
      for (int frame = 0; frame < 300; ++frame) {
        int edits = 1 + static_cast<int>(rng() % 6);
        for (int e = 0; e < edits; ++e) {
          int row = 1 + static_cast<int>(rng() % ScreenRows);
          int col = 1 + static_cast<int>(rng() % ScreenCols);
          // Stops at the last column at the latest: at column 80 the length is 1.
          int len = 1 + static_cast<int>(rng() % (ScreenCols - col + 1));
          bool spaces = rng() % 4 == 0;  // a run of blanks, as a cleared field leaves
          std::string text;
          // Mostly one of 07h, 17h, 27h and 37h, so that neighbouring runs often share a style and
          // colour changes can be saved; a quarter take any attribute, blinking and invisible ones
          // included.
          uint8_t attr =
              static_cast<uint8_t>(rng() % 4 == 0 ? rng() % 256 : (rng() % 4) * 0x10 + 7);
          for (int i = 0; i < len; ++i) {
            // Half the characters are blanks, three in ten are letters and two in ten any byte, so
            // short gaps, erasable runs and the whole character set all occur.
            int pick = spaces ? 0 : static_cast<int>(rng() % 10);
            text += pick < 5 ? ' ' : pick < 8 ? static_cast<char>('a' + rng() % 26)
                                              : static_cast<char>(rng() % 256);
          }
          s.Put(row, col, text, attr);
        }
        s.cursor = TerminalCursor{1 + static_cast<int>(rng() % 25),
                                  1 + static_cast<int>(rng() % 80), rng() % 2 == 0,
                                  static_cast<int>(rng() % 2) * 6};
        // Frames 50, 147 and 244. The terminal model is not reset, so the renderer has to get the
        // right picture over whatever is there.
        if (frame % 97 == 50) platform::tty::ForgetScreen(st);
        t.Feed(Render(st, s));
        ASSERT_EQ(t.error, "") << where << frame;
        ASSERT_EQ(Differences(t, s, mode), "") << where << frame;
        // The position counts just for a visible cursor. A hidden one may stay wherever the last
        // output left it.
        if (s.cursor.visible) {
          ASSERT_TRUE(t.cursorShown);
          ASSERT_EQ(t.row, s.cursor.row);
          ASSERT_EQ(t.col, s.cursor.col);
        } else {
          ASSERT_FALSE(t.cursorShown);
        }
      }
  });
}

// Each case: a screen drawn and shown, the terminal's cursor and style set, then
// one change; the bytes that change must be these.
TEST(Render, ShortestSequences) {
  // The same order of values as Xterm above. GnuScreen and Vt220 differ in more than one ability,
  // so each case names the one it is about.
  constexpr TerminalAbilities None{}, Vt220{false, true, true, false},
      GnuScreen{true, true, false, false}, AnsiTerminal{true, false, false, false};
  struct Edit {
    int row, col;
    std::string text;
    uint8_t attr;
  };
  struct Case {
    const char* what;
    TerminalAbilities can;
    ColourMode mode;
    std::vector<Edit> before, change;
    int row, col;     // the terminal's cursor before the change (0 = not known)
    uint8_t penAttr;  // and its style
    const char* bytes;
    int termCols = 80;
  };
  const std::string ten(10, ' '), twenty(20, ' ');
  // Column 80 stays different from the blanks, which keeps ESC [ K out and lets the case show ESC
  // [ n X.
  const Edit bar{3, 80, "|", 0x1F};  // keeps the blanks from reaching the line's end
  // The shorter form wins. ESC [ 10 X is 5 bytes against 10 blanks; ESC [ 4 X is 4 bytes, no gain
  // over four blanks, so the text is sent. Nine blanks with text after them cost 4 bytes for the
  // erase and 4 for the move, 8 against 9. On a terminal of 100 columns ESC [ K would also colour
  // columns 81 to 100, so it is kept for default blanks.
  const Case cases[] = {
      {"blanks over text: one erase", Xterm, ColourMode::Colour16,
       {{3, 3, "abcdefghij", 0x1F}, bar}, {{3, 3, ten, 0x1F}}, 0, 0, 0x1F, "\x1b[3;3H\x1b[10X"},
      {"four blanks cost no more as text", Xterm, ColourMode::Colour16,
       {{3, 3, "abcd", 0x1F}, bar}, {{3, 3, "    ", 0x1F}}, 0, 0, 0x1F, "\x1b[3;3H    "},
      {"no erase on a VT100", None, ColourMode::Colour16,
       {{3, 3, "abcdefghij", 0x1F}}, {{3, 3, ten, 0x1F}}, 0, 0, 0x1F,
       "\x1b[3;3H          "},
      {"a coloured erase needs bce", GnuScreen, ColourMode::Colour16,
       {{3, 3, "abcdefghij", 0x1F}}, {{3, 3, ten, 0x1F}}, 0, 0, 0x1F,
       "\x1b[3;3H          "},
      {"a plain erase does not", Vt220, ColourMode::Monochrome,
       {{3, 3, "abcdefghij", 0x07}, bar}, {{3, 3, ten, 0x07}}, 0, 0, 0x07, "\x1b[3;3H\x1b[10X"},
      {"no erase of reverse blanks", Xterm, ColourMode::Monochrome,
       {{3, 3, "abcdefghij", 0x70}}, {{3, 3, ten, 0x70}}, 0, 0, 0x70,
       "\x1b[3;3H          "},
      {"no erase of underlined blanks", Xterm, ColourMode::Monochrome,
       {{3, 3, "abcdefghij", 0x01}}, {{3, 3, ten, 0x01}}, 0, 0, 0x01,
       "\x1b[3;3H          "},
      {"the colour is set before the erase", Xterm, ColourMode::Colour16,
       {{3, 3, "abcdefghij", 0x1F}, bar}, {{3, 3, ten, 0x4F}}, 0, 0, 0x1F,
       "\x1b[3;3H\x1b[41m\x1b[10X"},
      {"blinking is turned off for an erase", Xterm, ColourMode::Colour16,
       {{3, 3, "abcdefghijabcdefghij", 0x9F}, bar}, {{3, 3, twenty, 0x9F}}, 0, 0, 0x9F,
       "\x1b[3;3H\x1b[25m\x1b[20X"},
      {"the run ends at the last blank that changes", Xterm, ColourMode::Colour16,
       {{3, 3, "abcdefghij", 0x1F}, bar}, {{3, 3, ten, 0x1F}, {3, 13, ten, 0x1F}}, 0, 0, 0x1F,
       "\x1b[3;3H\x1b[10X"},
      {"a colour change inside the run: two erases", Xterm, ColourMode::Colour16,
       {{3, 3, "abcdefghijabcdefghijab", 0x1F}}, {{3, 3, ten + "  ", 0x1F}, {3, 15, ten, 0x4F}},
       0, 0, 0x1F, "\x1b[3;3H\x1b[12X\x1b[15G\x1b[41m\x1b[10X"},
      {"text after the run: the erase pays for the move", Xterm, ColourMode::Colour16,
       {{3, 3, "abcdefghiXY", 0x1F}}, {{3, 3, "         ", 0x1F}, {3, 12, "xy", 0x1F}}, 0, 0,
       0x1F, "\x1b[3;3H\x1b[9X\x1b[9Cxy"},
      {"blanks to the last column: erase the line", Xterm, ColourMode::Colour16,
       {{3, 71, "abcdefghij", 0x1F}}, {{3, 71, ten, 0x1F}}, 0, 0, 0x1F, "\x1b[3;71H\x1b[K"},
      {"a wider terminal keeps its own columns", Xterm, ColourMode::Colour16,
       {{3, 71, "abcdefghij", 0x1F}}, {{3, 71, ten, 0x1F}}, 0, 0, 0x1F, "\x1b[3;71H\x1b[10X",
       100},
      {"... except for default blanks", Xterm, ColourMode::Monochrome,
       {{3, 71, "abcdefghij", 0x07}}, {{3, 71, ten, 0x07}}, 0, 0, 0x07, "\x1b[3;71H\x1b[K",
       100},
      {"one row down: a line feed", Xterm, ColourMode::Colour16, {}, {{4, 10, "x", 0x1F}}, 3,
       10, 0x1F, "\nx"},
      {"... or CUD where LF may start a line", AnsiTerminal, ColourMode::Colour16, {},
       {{4, 10, "x", 0x1F}}, 3, 10, 0x1F, "\x1b[Bx"},
      {"one row down, elsewhere on it", Xterm, ColourMode::Colour16, {}, {{4, 30, "x", 0x1F}},
       3, 10, 0x1F, "\n\x1b[30Gx"},
      {"one row up", Xterm, ColourMode::Colour16, {}, {{2, 10, "x", 0x1F}}, 3, 10, 0x1F,
       "\x1b[Ax"},
      {"one column back", Xterm, ColourMode::Colour16, {}, {{3, 9, "x", 0x1F}}, 3, 10, 0x1F,
       "\bx"},
      {"five columns back", Xterm, ColourMode::Colour16, {}, {{3, 25, "x", 0x1F}}, 3, 30, 0x1F,
       "\x1b[5Dx"},
      {"column not known: CHA", Xterm, ColourMode::Colour16, {}, {{3, 40, "x", 0x1F}}, 3, 0,
       0x1F, "\x1b[40Gx"},
      {"... a VT100 has none: CR and CUF", None, ColourMode::Colour16, {},
       {{3, 40, "x", 0x1F}}, 3, 0, 0x1F, "\r\x1b[39Cx"},
      {"... near the left edge: CR and the cells again", Xterm, ColourMode::Colour16,
       {{3, 1, "ab", 0x1F}}, {{3, 3, "x", 0x1F}}, 3, 0, 0x1F, "\rabx"},
      {"a short gap is sent again", Xterm, ColourMode::Colour16, {{3, 10, "abc", 0x1F}},
       {{3, 13, "x", 0x1F}}, 3, 10, 0x1F, "abcx"},
      {"... not in another colour", Xterm, ColourMode::Colour16, {{3, 10, "abc", 0x1E}},
       {{3, 13, "x", 0x1F}}, 3, 10, 0x1F, "\x1b[3Cx"},
      {"two rows down to column 1", Xterm, ColourMode::Colour16, {}, {{5, 1, "x", 0x1F}}, 3,
       10, 0x1F, "\n\n\rx"},
      {"... without a bare LF", AnsiTerminal, ColourMode::Colour16, {}, {{4, 1, "x", 0x1F}}, 3, 10,
       0x1F, "\r\nx"},
      {"far down: CUP", Xterm, ColourMode::Colour16, {}, {{20, 17, "x", 0x1F}}, 3, 10, 0x1F,
       "\x1b[20;17Hx"},
  };
  for (const Case& c : cases) {
    RenderState st = Fresh(c.mode, c.can);
    Screen s(0x1F);
    for (const Edit& e : c.before) s.Put(e.row, e.col, e.text, e.attr);
    Render(st, s, 25, c.termCols);
    // Overwrites the renderer's record of the terminal, so the case starts from its own position
    // and style instead of where the first frame ended. This has to come after that frame, which
    // sets them itself.
    st.row = c.row;
    st.col = c.col;
    bool invisible = false;
    // With the style marked as known, a change drawn in the same attribute needs no colour
    // sequence, and one in another attribute sends just the parameters that differ: 1Fh to 4Fh is
    // 41 alone.
    st.style = StyleOf(c.penAttr, c.mode, invisible);
    st.styleKnown = true;
    for (const Edit& e : c.change) s.Put(e.row, e.col, e.text, e.attr);
    EXPECT_EQ(Render(st, s, 25, c.termCols), c.bytes) << c.what;
  }
}

TEST(Render, FullFrameSkipsWhatTheClearLeaves) {
  RenderState st = Fresh(ColourMode::Monochrome);
  Screen s(0x07);
  s.Put(5, 10, "Hello", 0x07);
  // Cells of attribute 07h look like cleared ones in monochrome, so after the clear five letters
  // are all there is to send.
  EXPECT_EQ(Render(st, s), "\x1b[0m\x1b[2J\x1b[5;10HHello\x1b[?25l");
  // In colour the blanks have a colour of their own: all are sent, as erases
  // where the terminal can.
  RenderState colour = Fresh(ColourMode::Colour16, Xterm);
  // The first Render emptied the damage of this screen, yet a fresh state still draws all of it: a
  // full frame does not depend on the ranges.
  std::string out = Render(colour, s);
  EXPECT_LT(out.size(), 300u);
  Terminal t;
  t.Feed(out);
  EXPECT_EQ(t.error, "");
  EXPECT_EQ(Differences(t, s, ColourMode::Colour16), "");
}

TEST(Render, ColourParameters) {
  struct Case {
    ColourMode mode;
    // An int and not a uint8_t, so that the failure message prints a hexadecimal number instead of
    // a character.
    int attr;
    const char* params;
    bool invisible;
  } cases[] = {
      {ColourMode::Colour16, 0x07, "37;40", false},
      {ColourMode::Colour16, 0x1F, "97;44", false},
      {ColourMode::Colour16, 0x4E, "93;41", false},
      {ColourMode::Colour16, 0x06, "33;40", false},   // brown
      {ColourMode::Colour16, 0x03, "36;40", false},   // cyan
      {ColourMode::Colour16, 0x25, "35;42", false},   // magenta on green
      {ColourMode::Colour16, 0x08, "90;40", false},   // dark grey
      {ColourMode::Colour16, 0x8F, "5;97;40", false}, // bit 7 blinks
      {ColourMode::Colour16, 0xF0, "5;30;47", false}, // no bright background
      {ColourMode::TrueColour, 0x1F, "38;2;255;255;255;48;2;0;0;170", false},
      {ColourMode::TrueColour, 0x06, "38;2;170;85;0;48;2;0;0;0", false},
      {ColourMode::TrueColour, 0xE9, "5;38;2;85;85;255;48;2;170;85;0", false},
      {ColourMode::Monochrome, 0x07, "", false},
      {ColourMode::Monochrome, 0x0F, "1", false},
      {ColourMode::Monochrome, 0x01, "4", false},
      {ColourMode::Monochrome, 0x09, "1;4", false},
      {ColourMode::Monochrome, 0x70, "7", false},
      {ColourMode::Monochrome, 0x78, "1;7", false},
      {ColourMode::Monochrome, 0xF0, "5;7", false},
      {ColourMode::Monochrome, 0x87, "5", false},
      {ColourMode::Monochrome, 0x00, "", true},
      {ColourMode::Monochrome, 0x08, "", true},
      {ColourMode::Monochrome, 0x80, "", true},
      {ColourMode::Monochrome, 0x88, "", true},
  };
  for (const auto& c : cases) {
    bool invisible = false;
    // For E9h in 24-bit colour, bit 7 gives the 5, the foreground 9 gives 85;85;255, and the
    // background (E9h >> 4) & 7 = 6 gives 170;85;0. The parameters come in this order: attributes,
    // foreground, background.
    auto style = StyleOf(static_cast<uint8_t>(c.attr), c.mode, invisible);
    EXPECT_EQ(StyleParameters(style, c.mode), c.params) << std::hex << c.attr;
    EXPECT_EQ(invisible, c.invisible) << std::hex << c.attr;
  }
}

TEST(Render, MonochromeBlackOnBlackIsBlank) {
  RenderState st = Fresh(ColourMode::Monochrome);
  Screen s(0x07);
  Render(st, s);
  // The cells change but what they show does not, so the comparison has to be made on the visible
  // result and not on the cell's bytes.
  s.Put(2, 2, "secret", 0x00);
  EXPECT_EQ(Render(st, s), "");  // blanks already: nothing to send
  s.Put(2, 2, "shown!", 0x07);
  EXPECT_EQ(Render(st, s), "\x1b[2;2Hshown!");
}

TEST(Render, GlyphsAreUtf8) {
  RenderState st = Fresh(ColourMode::Colour16);
  Screen s(0x07);
  Render(st, s);
  s.Put(1, 1, "\xC9\xCD\xBB", 0x07);
  EXPECT_EQ(Render(st, s), "\x1b[1H\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97");
  // The length is given because the 00h in the middle would end a plain C string after the first
  // character.
  s.Put(3, 1, std::string("\x11\x00\xFE", 3), 0x07);
  std::string out = Render(st, s);
  EXPECT_NE(out.find("\xE2\x97\x84"), std::string::npos);  // 11h: the triangle
  EXPECT_NE(out.find("\xE2\x96\xA0"), std::string::npos);  // FEh: the square
}

TEST(Render, CursorIsPlacedLastWithItsShape) {
  RenderState st = Fresh(ColourMode::Colour16);
  Screen s(0x07);
  Render(st, s);
  s.cursor = TerminalCursor{10, 20, true, 0};  // insert: block
  s.Put(5, 5, "a", 0x07);
  std::string out = Render(st, s);
  // Move, shape, then show. The cursor was hidden while the cells were drawn, so it appears at its
  // final place and does not flicker over the screen.
  std::string tail = "\x1b[10;20H\x1b[1 q\x1b[?25h";
  ASSERT_GE(out.size(), tail.size());
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
  s.cursor = TerminalCursor{10, 21, true, 6};  // overwrite: underline
  // The cursor is already shown, so just the move and the new shape go out. A blank in the pen's
  // style is shorter than a three-byte ESC [ C.
  EXPECT_EQ(Render(st, s), " \x1b[3 q");  // the blank under the cursor costs one byte
  s.cursor.visible = false;
  EXPECT_EQ(Render(st, s), "\x1b[?25l");
  EXPECT_EQ(Render(st, s), "");
}

TEST(Render, LinuxConsoleCursorShape) {
  RenderState st = Fresh(ColourMode::Colour16);
  st.linuxConsole = true;
  Screen s(0x07);
  s.cursor = TerminalCursor{1, 1, true, 0};
  // The console has its own sequence for the shape, and the common one ending in " q" must not be
  // sent to it as well. The screen is blank, so no text can match the search.
  std::string out = Render(st, s);
  EXPECT_NE(out.find("\x1b[?6c"), std::string::npos);
  EXPECT_EQ(out.find(" q"), std::string::npos);
}

TEST(Render, SmallTerminalShowsANoticeOnce) {
  RenderState st = Fresh(ColourMode::Colour16);
  Screen s(0x1F);
  // Rows come first in the call, columns first in the text: 20, 60 is shown as 60 x 20.
  std::string out = Render(st, s, 20, 60);
  EXPECT_NE(out.find("Quadrant needs a terminal of at least 80 x 24 (this one is\r\n60 x 20)."),
            std::string::npos);
  EXPECT_EQ(platform::tty::SizeNotice(20, 60, false),
            "Quadrant needs a terminal of at least 80 x 24 (this one is 60 x 20).");
  // The same size again sends nothing. A new size, or a changed offer to leave, changes the text
  // and sends it again.
  EXPECT_EQ(Render(st, s, 20, 60), "");
  // One short of each limit: 23 rows with enough columns, then 79 columns with enough rows.
  EXPECT_NE(Render(st, s, 23, 80).find("(this one is 80 x 23)"), std::string::npos);
  EXPECT_NE(Render(st, s, 25, 79).find("(this one is 79 x 25)"), std::string::npos);
  // Offering to leave changes the notice.
  st.leaveOffered = true;
  EXPECT_NE(
      Render(st, s, 25, 79).find("(this one is 79 x 25). Press Esc,\r\nthen Y to leave Quadrant."),
      std::string::npos);
  // Big enough again: everything is drawn.
  out = Render(st, s, 25, 80);
  // The notice replaced the screen on the terminal, so the return has to start with a clear and
  // draw every cell, although no damage was recorded meanwhile.
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[2J", 0), 0u);
  EXPECT_GT(out.size(), 2000u);
}

TEST(Render, NoticeWrapsBetweenWords) {
  RenderState st = Fresh(ColourMode::Colour16);
  st.leaveOffered = true;
  Screen s;
  std::string out = Render(st, s, 20, 40);
  EXPECT_NE(out.find("Quadrant needs a terminal of at least 80\r\n"
                     "x 24 (this one is 40 x 20). Press Esc,\r\n"
                     "then Y to leave Quadrant."),
            std::string::npos)
      << out;
  // A terminal too short for the notice gets its first lines.
  out = Render(st, s, 2, 40);
  // At 40 columns the notice takes three lines; with two rows the third is left out instead of
  // scrolling the first away.
  EXPECT_EQ(out.find("then Y"), std::string::npos);
}

TEST(Render, WrapWords) {
  using platform::tty::WrapWords;
  using Lines = std::vector<std::string>;
  // A line may fill the width exactly: "one two" fits in 7 but not in 6. A word longer than the
  // width is cut into pieces, and its last piece shares a line with the next word if both fit: "ij
  // kl" needs 5, so at width 4 they part. Runs of spaces shrink to one, empty text still gives one
  // line, and a width of 0 must neither loop nor lose the text.
  struct Case {
    std::string text;
    int width;
    Lines lines;
  } cases[] = {
      {"one two three", 80, {"one two three"}},
      {"one two three", 7, {"one two", "three"}},
      {"one two three", 6, {"one", "two", "three"}},
      {"abcdefghij kl", 4, {"abcd", "efgh", "ij", "kl"}},
      {"  spaced   out  ", 20, {"spaced out"}},
      {"", 10, {""}},
      {"x", 0, {"x"}},
  };
  for (const auto& c : cases) EXPECT_EQ(WrapWords(c.text, c.width), c.lines) << c.text;
}

TEST(Render, Terminal80x24ShowsRows1To24) {
  RenderState a = Fresh(ColourMode::Colour16);
  Screen s(0x1F);
  DrawMenu(s, 4);
  s.Put(25, 1, "STATUS LINE", 0x30);
  // Row 25 does not exist on this terminal, so a cursor placed there has to be hidden, although
  // the screen asks for a visible one.
  s.cursor = TerminalCursor{25, 5, true, 6};  // an editor on the status line
  std::string out = Render(a, s, 24, 80);
  Terminal t;
  t.Feed(out);
  EXPECT_EQ(t.error, "");
  for (int r = 1; r <= 24; ++r)
    for (int c = 1; c <= ScreenCols; ++c)
      EXPECT_EQ(t.grid[r - 1][c - 1].ch,
                common::Cp437Glyph[s.cells[(r - 1) * ScreenCols + c - 1].ch])
          << r << "," << c;
  EXPECT_EQ(out.find("STATUS"), std::string::npos);
  // The hide sequence ESC [ ? 25 l does not match this search, because of its question mark.
  EXPECT_EQ(out.find("\x1b[25"), std::string::npos);  // nothing placed on row 25
  EXPECT_FALSE(t.cursorShown);
  // The same screen on 25 rows has the status line.
  RenderState b = Fresh(ColourMode::Colour16);
  EXPECT_NE(Render(b, s, 25, 80).find("STATUS"), std::string::npos);
}

TEST(Render, LargerTerminalShowsTheScreenTopLeft) {
  RenderState a = Fresh(ColourMode::Colour16), b = Fresh(ColourMode::Colour16);
  Screen s(0x1F);
  DrawMenu(s, 4);
  // Render empties the damage, so the second call gets a copy taken before the first. The
  // terminals have no erase ability; with one, ESC [ K would be chosen at 80 columns but not at
  // 200, and the bytes would differ.
  Screen copy = s;
  EXPECT_EQ(Render(a, s, 60, 200), Render(b, copy, 25, 80));
}

TEST(Render, ChooseColourMode) {
  // The rows give the order of precedence: a NO_COLOR that is not empty beats COLORTERM, which
  // beats what the terminal's name suggests. An unset name means monochrome.
  struct Case {
    const char* term;
    const char* noColor;
    const char* colorTerm;
    ColourMode mode;
  } cases[] = {
      {"xterm-256color", nullptr, nullptr, ColourMode::Colour16},
      {"xterm", nullptr, nullptr, ColourMode::Colour16},
      {"screen", nullptr, nullptr, ColourMode::Colour16},
      {"tmux-256color", nullptr, nullptr, ColourMode::Colour16},
      {"linux", nullptr, nullptr, ColourMode::Colour16},
      {"rxvt-unicode", nullptr, nullptr, ColourMode::Colour16},
      {"vt220-color", nullptr, nullptr, ColourMode::Colour16},
      {"xterm-256color", nullptr, "truecolor", ColourMode::TrueColour},
      {"xterm", nullptr, "24bit", ColourMode::TrueColour},
      {"xterm", "1", "truecolor", ColourMode::Monochrome},
      {"xterm", "", nullptr, ColourMode::Colour16},  // an empty NO_COLOR does not count
      {"dumb", nullptr, nullptr, ColourMode::Monochrome},
      {"vt100", nullptr, nullptr, ColourMode::Monochrome},
      {"vt220", nullptr, nullptr, ColourMode::Monochrome},
      {"xterm-mono", nullptr, nullptr, ColourMode::Monochrome},
      {nullptr, nullptr, nullptr, ColourMode::Monochrome},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::tty::ChooseColourMode(c.term, c.noColor, c.colorTerm), c.mode)
        << (c.term ? c.term : "(unset)");
}

TEST(Render, KindOfTerminal) {
  using platform::tty::TerminalKind;
  // The name is matched without regard to case and as a whole up to a separator: "st-256color" and
  // "screen.xterm-new" are known, "xtermish" is not. For "dumb" the whole name counts, so
  // "dumb-emacs-ansi" is unknown.
  struct Case {
    const char* term;
    TerminalKind kind;
  } cases[] = {
      {"xterm-256color", TerminalKind::Known}, {"screen.xterm-new", TerminalKind::Known},
      {"tmux-256color", TerminalKind::Known},  {"linux", TerminalKind::Known},
      {"rxvt-unicode-256color", TerminalKind::Known}, {"vt220", TerminalKind::Known},
      {"XTERM", TerminalKind::Known},          {"st-256color", TerminalKind::Known},
      {"dumb", TerminalKind::Dumb},            {"DUMB", TerminalKind::Dumb},
      {"dumb-emacs-ansi", TerminalKind::Unknown}, {"emacs", TerminalKind::Unknown},
      {"vt52", TerminalKind::Unknown},         {"unknown", TerminalKind::Unknown},
      {"", TerminalKind::Unknown},             {nullptr, TerminalKind::Unknown},
      {"xtermish", TerminalKind::Unknown},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::tty::KindOfTerminal(c.term), c.kind) << (c.term ? c.term : "(unset)");
}

TEST(Render, AbilitiesOf) {
  struct Case {
    const char* term;
    // Lists with fewer than five values leave the rest false, so "ansi" has the column move alone
    // and an unknown or unset name has nothing.
    TerminalAbilities can;
  } cases[] = {
      {"xterm-256color", XtermScrolling},
      {"XTERM", XtermScrolling},
      {"tmux-256color", XtermScrolling},
      {"linux", XtermScrolling},
      {"rxvt-unicode-256color", XtermScrolling},
      {"screen.xterm-new", {true, true, false, false, true}},  // GNU screen: no bce
      {"screen-256color", {true, true, false, false, true}},
      {"vt100", {false, true, false, false, false}},
      {"vt220", {false, true, true, false, true}},
      {"ansi", {true, false, false, false}},
      {"emacs", {}},
      {"", {}},
      {nullptr, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::tty::AbilitiesOf(c.term), c.can) << (c.term ? c.term : "(unset)");
}

}  // namespace

namespace {

// The text a row of the screen shows, as the terminal model of the bench keeps it.
std::string ExpectedRowText(const Screen& s, int row, ColourMode mode) {
  // Goes through Expected, so a cell that is invisible in monochrome counts as a blank here too.
  // Colours are not part of the text; Differences checks those.
  std::string text;
  for (int c = 0; c < ScreenCols; ++c)
    common::AppendUtf8(text, Expected(s.cells[(row - 1) * ScreenCols + c], mode).ch);
  return text;
}

// Rows top..bottom of columns left..right moved by one (up: the new row at the
// bottom), the new row filled with text, as an editor or a list scrolls.
void ScrollArea(Screen& s, int top, int bottom, int left, int right, bool up,
                const std::string& text, uint8_t attr) {
  auto at = [&](int r, int c) -> Cell& { return s.cells[(r - 1) * ScreenCols + (c - 1)]; };
  // Copies in the order that reads each row before it is overwritten: downwards from the top when
  // scrolling up, upwards from the bottom when scrolling down. For rows 3 to 6 scrolled up, 4, 5
  // and 6 go to 3, 4 and 5, and row 6 is then written anew.
  for (int k = 0; k < bottom - top; ++k) {
    int r = up ? top + k : bottom - k;
    for (int c = left; c <= right; ++c) at(r, c) = at(up ? r + 1 : r - 1, c);
    s.Put(r, left, "", attr);
    // The copies bypass Put, so the damage is widened by hand; without it the renderer would not
    // look at the moved cells. An empty range starts at left, an existing one is just extended.
    auto& d = s.dirty[r - 1];
    d.from = std::min(d.from > d.to ? left : d.from, left);
    d.to = std::max(d.to, right);
  }
  // Cut or padded to the exact width of the area, so nothing of the old row is left and nothing
  // beyond the right edge is touched.
  std::string line = text.substr(0, right - left + 1);
  line += std::string(right - left + 1 - line.size(), ' ');
  s.Put(up ? bottom : top, left, line, attr);
}

// Frames whose rows moved by one are sent as a scroll of the terminal's rows and
// the rows that are new; what the terminal shows after the bytes is the screen,
// on terminals that fill erased cells with the pen's colour and on those that
// do not, in every colour mode.
TEST(Render, ScrolledFramesShowTheScreen) {
  // Guards the test itself: sending every cell again would also give the right picture, so the
  // frames that really used a scroll are counted.
  int scrolled = 0;
  OnEveryTerminal({XtermScrolling, {true, true, false, false, true},
                   {false, true, true, false, true}},
                  99, [&](const TerminalAbilities& can, ColourMode mode, std::mt19937& rng,
                          RenderState& st, Terminal& t) {
      // A second, separate model gets the same bytes, so that a misreading of the sequences in one
      // of them does not decide the result alone.
      vt::Screen vts;
      vt::Reset(vts);
      // A scroll region left behind by a program run before.
      t.Feed("\x1b[3;12r");
      vt::Feed(vts, "\x1b[3;12r", 8);
      Screen s(0x17);
      const std::string where = "mode " + std::to_string(int(mode)) + " bce " +
                                std::to_string(can.eraseColoured) + " frame ";
      for (int frame = 0; frame < 250; ++frame) {
        // The area has at least three rows: top is 20 at most, so top + 2 is still on the screen,
        // and the lower end is capped at row 25.
        int top = 1 + static_cast<int>(rng() % 20);
        int bottom = std::min(ScreenRows, top + 2 + static_cast<int>(rng() % 12));
        int left = 1 + static_cast<int>(rng() % 40);
        // A third of the areas reach the last column. The others end at column 79 at the latest,
        // so cells beside them stay put and a scroll of whole terminal rows has to be repaired
        // there.
        int right = rng() % 3 == 0 ? ScreenCols : left + 10 + static_cast<int>(rng() % 30);
        std::string text;
        for (int i = 0, len = static_cast<int>(rng() % 70); i < len; ++i)
          text += rng() % 6 == 0 ? ' ' : static_cast<char>(rng() % 4 == 0 ? rng() % 256 : 'a' + rng() % 26);
        uint8_t attr = static_cast<uint8_t>(rng() % 5 == 0 ? rng() % 256 : 0x1F);
        ScrollArea(s, top, bottom, left, right, rng() % 2 == 0, text, attr);
        // An edit unrelated to the scroll, sometimes inside the area, so the moved rows are not
        // always an exact copy of the old ones.
        if (rng() % 3 == 0) s.Put(1 + rng() % 25, 1 + rng() % 70, "Line 12", 0x70);
        s.cursor = TerminalCursor{top, left, rng() % 2 == 0, 6};
        std::string out = Render(st, s);
        // Adds at most one per frame, out of 3 terminals * 3 modes * 250 = 2250 frames.
        scrolled += out.find("\x1b[L") != std::string::npos || out.find("\x1b[M") != std::string::npos;
        t.Feed(out);
        vt::Feed(vts, out.data(), out.size());
        ASSERT_EQ(t.error, "") << where << frame;
        ASSERT_EQ(Differences(t, s, mode), "") << where << frame;
        for (int r = 1; r <= ScreenRows; ++r)
          ASSERT_EQ(vt::RowText(vts, r), ExpectedRowText(s, r, mode)) << where << frame << " row " << r;
        if (s.cursor.visible) {
          ASSERT_EQ(t.row, s.cursor.row) << where << frame;
          ASSERT_EQ(t.col, s.cursor.col) << where << frame;
        }
      }
  });
  EXPECT_GT(scrolled, 600);  // most frames went out as scrolls
}

// The multi-line editor's area scrolled by a line: a scroll of the rows and one new
// line, not the area again; a terminal without scroll regions gets the cells.
TEST(Render, AnEditorScrollSendsOneLine) {
  // Both runs draw the same frames; the second terminal differs just in the ability to scroll, so
  // the sizes can be compared.
  for (bool scrolls : {true, false}) {
    RenderState st = Fresh(ColourMode::Colour16, scrolls ? XtermScrolling : Xterm);
    Terminal t;
    Screen s(0x07);
    // A framed form, the area 11 x 74 at row 8, column 4, lines of 60 characters.
    s.Fill(6, 2, 78, '\xC4', 0x1F);
    for (int r = 7; r <= 19; ++r) {
      s.Put(r, 2, "\xB3", 0x1F);
      s.Fill(r, 3, 76, ' ', 0x1F);
      s.Put(r, 79, "\xB3", 0x1F);
    }
    // The letters shift by one with n, so neighbouring lines differ in nearly every column.
    // Without that a scrolled area would have few changed cells, and sending them again would be
    // cheap.
    auto line = [](int n) {
      std::string text = "Line " + std::to_string(n) + " ";
      while (text.size() < 60) text += static_cast<char>('a' + (text.size() + n) % 26);
      return text;
    };
    for (int i = 0; i < 11; ++i) s.Put(8 + i, 4, line(i), 0x1F);
    t.Feed(Render(st, s));
    size_t most = 0;
    // Nineteen scrolls, the largest of which counts. The form's side bars are the same on each
    // row, so they survive a move of whole rows, and just the new row needs them drawn again.
    for (int n = 11; n < 30; ++n) {
      ScrollArea(s, 8, 18, 4, 77, true, line(n), 0x1F);
      std::string out = Render(st, s);
      t.Feed(out);
      most = std::max(most, out.size());
      ASSERT_EQ(Differences(t, s, ColourMode::Colour16), "") << scrolls << " " << n;
    }
    // With scrolling, 130 bytes cover the 60 new characters, the bars and the sequences around
    // them. Without it, most of the 11 * 60 = 660 letters have to be sent again.
    if (scrolls)
      EXPECT_LE(most, 130u);
    else
      EXPECT_GT(most, 300u);
  }
}

}  // namespace
