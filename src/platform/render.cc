/*
 * Turns an attributed character grid into terminal output, sending only what differs from what the
 * terminal already shows. RenderFrame compares each cell it visits with the copy in RenderState,
 * and has MoveTo and AppendStyle reach the right position and style with few bytes. RenderState
 * mirrors the terminal's cursor, style and contents, so the text appended to out must reach the
 * terminal whole and in order, and ForgetScreen must be called once the mirror can no longer be
 * relied on. A terminal that is too small gets a wrapped notice instead of the grid.
 */
#include "platform/render.h"

#include <algorithm>
#include <cctype>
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

Look LookOf(const Cell& cell, ColourMode mode) {
  bool invisible = false;
  Style s = StyleOf(cell.attr, mode, invisible);
  return Look{invisible ? U' ' : common::Cp437Glyph[cell.ch], s};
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

bool SameLook(const Look& a, const Look& b) {
  if (a.glyph != b.glyph) return false;
  if (IsBlank(a.glyph)) return BlankPart(a.style) == BlankPart(b.style);
  return a.style == b.style;
}

// Glyphs of the control codes (faces, arrows, card suits): some terminals draw
// them wider than one column, so the column is not trusted after one of them.
bool WidthUncertain(uint8_t ch) { return (ch >= 0x01 && ch <= 0x1F) || ch == 0x7F; }

// Builds two parameter lists, one that starts from a reset and one that only changes what differs,
// and sends the shorter. From grey on blue to white on blue in 16 colours, "0;97;44" loses to
// "97". With the current style unknown only the reset form is right, as it depends on nothing
// before it.
void AppendStyle(RenderState& st, const Style& to, std::string& out) {
  if (st.styleKnown && st.style == to) return;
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
  out += "\x1b[";
  out += params;
  out += 'm';
  st.style = to;
  st.styleKnown = true;
}

// The cheapest way to put the terminal cursor at (row, col).
void MoveTo(RenderState& st, const Cell* cells, int row, int col, std::string& out) {
  if (st.row == row && st.col == col) return;
  // A short gap of unchanged plain cells costs less to send again than to skip.
  if (st.row == row && st.col > 0 && st.col < col && col - st.col <= 3 && st.styleKnown) {
    std::string gap;
    bool plain = true;
    for (int c = st.col; c < col && plain; ++c) {
      Look look = LookOf(cells[(row - 1) * ScreenCols + (c - 1)], st.mode);
      // Only printable ASCII qualifies: it takes one byte and one column each, so the cast below
      // loses nothing and the cursor ends exactly at col.
      plain = look.glyph >= 0x20 && look.glyph < 0x7F &&
              (IsBlank(look.glyph) ? BlankPart(look.style) == BlankPart(st.style)
                                   : look.style == st.style);
      gap += static_cast<char>(look.glyph);
    }
    if (plain) {
      out += gap;
      st.col = col;
      return;
    }
  }
  // The absolute move works from any position, known or not, so it is the fallback that the others
  // must beat in length. From column 10 to 14 in row 5, "ESC [5;14H" takes 7 bytes, "ESC [14G" 5
  // and "ESC [4C" 4, so the last is sent.
  std::string best = "\x1b[" + std::to_string(row);
  if (col > 1) best += ';' + std::to_string(col);
  best += 'H';
  auto consider = [&](const std::string& s) {
    if (s.size() < best.size()) best = s;
  };
  if (st.row == row) {
    if (col == 1) consider("\r");
    consider("\x1b[" + std::to_string(col) + 'G');
    // A relative move needs a known starting column; 0 stands for unknown. The carriage return and
    // the absolute column above do without it.
    if (st.col > 0 && col > st.col)
      consider(col - st.col == 1 ? std::string("\x1b[C")
                                 : "\x1b[" + std::to_string(col - st.col) + 'C');
  } else if (st.row > 0 && st.row + 1 == row && col == 1) {
    consider("\r\n");
  }
  out += best;
  st.row = row;
  st.col = col;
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

// The family must match a list entry exactly, after lower-casing; a missing or empty name is
// Unknown. "dumb" is compared as a whole name, so "dumb-x" is Unknown and not Dumb.
TerminalKind KindOfTerminal(const char* term) {
  std::string t = term ? term : "";
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
  if (t == "dumb") return TerminalKind::Dumb;
  // The family is the name up to its first "-" or "." (xterm-256color, screen.xterm-new).
  std::string family = t.substr(0, t.find_first_of("-."));
  static const char* const known[] = {
      "xterm",  "screen", "tmux",   "linux",   "rxvt",    "urxvt",   "vt100",    "vt102",
      "vt220",  "vt320",  "vt420",  "vt520",   "ansi",    "putty",   "konsole",  "gnome",
      "vte",    "alacritty", "kitty", "foot",  "st",      "wezterm", "eterm",    "cygwin",
      "mintty", "iterm",  "iterm2", "mlterm",  "contour", "terminator", "termite", "ms",
      "aterm",  "kterm",  "fbterm", "jfbterm", "pcansi",  "interix", "hurd",     "rio"};
  for (const char* k : known)
    if (family == k) return TerminalKind::Known;
  return TerminalKind::Unknown;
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

// Rows and columns count from 1. dirty, when given, holds one inclusive column range for each row,
// and cells outside it are not looked at; a null dirty compares the whole grid.
void RenderFrame(RenderState& st, const Cell* cells, const state::DirtyRange* dirty,
                 const TerminalCursor& cursor, int termRows, int termCols, std::string& out) {
  if (termRows < MinTermRows || termCols < ScreenCols) {
    // The notice is sent again only when the size or the offer to leave changes, not on every
    // frame.
    if (st.noticeRows != termRows || st.noticeCols != termCols ||
        st.noticeOffered != st.leaveOffered) {
      // The reset comes before the clearing because many terminals erase with the current
      // background colour.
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
    // The notice has overwritten the grid, so the first frame after the terminal grows must paint
    // everything.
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
    st.style = Style{};
    st.styleKnown = true;
    st.row = st.col = 0;
  }
  for (int r = 1; r <= rows; ++r) {
    int from = 1, to = ScreenCols;
    if (!full && dirty) {
      from = std::max(1, dirty[r - 1].from);
      to = std::min(ScreenCols, dirty[r - 1].to);
      if (from > to) continue;
    }
    for (int c = from; c <= to; ++c) {
      int i = (r - 1) * ScreenCols + (c - 1);
      Look now = LookOf(cells[i], st.mode);
      // Cells can differ and still look alike, such as blanks with attributes 17h and 1Fh; they
      // are recorded without output.
      if (!full && SameLook(LookOf(st.shown[i], st.mode), now)) {
        st.shown[i] = cells[i];
        continue;
      }
      MoveTo(st, cells, r, c, out);
      // A blank can go out under the current style if what shows of it agrees, which saves a style
      // change between words of different foreground colours.
      bool styleFits = st.styleKnown && IsBlank(now.glyph) &&
                       BlankPart(st.style) == BlankPart(now.style);
      if (!styleFits) AppendStyle(st, now.style, out);
      common::AppendUtf8(out, now.glyph);
      st.shown[i] = cells[i];
      // After the last column terminals differ on whether the cursor stays at the edge or wraps,
      // so the column becomes unknown and the next MoveTo cannot build on it.
      st.col = (c == ScreenCols || WidthUncertain(cells[i].ch)) ? 0 : c + 1;
    }
  }
  st.valid = true;

  // A cursor outside the rows drawn, such as row 25 on a 24-line terminal, is hidden rather than
  // put on a wrong line.
  if (cursor.visible && cursor.row >= 1 && cursor.row <= rows && cursor.col >= 1 &&
      cursor.col <= ScreenCols) {
    MoveTo(st, cells, cursor.row, cursor.col, out);
    CursorShape shape = cursor.startLine == 0 ? CursorShape::Block : CursorShape::Underline;
    if (st.shape != shape) {
      bool block = shape == CursorShape::Block;
      // The Linux console has its own cursor shape sequence; other terminals get the DECSCUSR one.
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

}  // namespace platform::tty
