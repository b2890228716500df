// The ANSI writer: turns the video memory into the bytes that make a terminal show
// it, sending only what differs from the frame the terminal already shows. Pure:
// the caller writes the bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/state.h"
#include "platform/video.h"

namespace platform::tty {

enum class ColourMode { Colour16, TrueColour, Monochrome };

// A terminal of ScreenCols x MinTermRows shows rows 1..24, without the status
// line; a smaller one shows the size notice instead of the screen.
inline constexpr int MinTermRows = ScreenRows - 1;

// From the environment: NO_COLOR (set and not empty) or a TERM without colours
// gives Monochrome; COLORTERM truecolor/24bit gives TrueColour. Null = unset.
ColourMode ChooseColourMode(const char* term, const char* noColor, const char* colorTerm);

// What the tables know of a TERM (null = unset): a terminal whose sequences they
// hold, one that cannot place the cursor ("dumb"), or one to be asked.
enum class TerminalKind { Known, Dumb, Unknown };
TerminalKind KindOfTerminal(const char* term);

// What a terminal does beyond the VT100 (cursor position, relative moves, CR, LF
// after CR), so that the writer may use the shorter sequences. None by default.
struct TerminalAbilities {
  bool columnMove = false;    // CSI n G
  bool lineDown = false;      // a bare LF moves one row down in the same column
  bool eraseChars = false;    // CSI n X and CSI K
  bool eraseColoured = false; // erased cells take the current background colour
  bool lineInsert = false;    // CSI L and CSI M insert and delete lines
  bool operator==(const TerminalAbilities&) const = default;
};
// From TERM's family (null = unset); an unknown terminal gets none.
TerminalAbilities AbilitiesOf(const char* term);

// What the terminal draws a cell with. Colours are DOS colour numbers (-1 = the
// terminal's default), turned into SGR parameters only when sent.
struct Style {
  int fg = -1, bg = -1;
  bool bold = false, underline = false, reverse = false, blink = false;
  bool operator==(const Style&) const = default;
};

// Cursor shape as sent: none yet, block (insert) or underline (overwrite).
enum class CursorShape { Unknown, Block, Underline };

// What the terminal shows now, as far as the writer knows.
struct RenderState {
  Cell shown[ScreenRows * ScreenCols];
  bool valid = false;  // false: the terminal's content is unknown, repaint in full
  bool styleKnown = false;
  Style style;
  int row = 0, col = 0;   // terminal cursor position, 0 = unknown
  int cursorVisible = -1;  // -1 unknown, 0 hidden, 1 shown
  CursorShape shape = CursorShape::Unknown;
  ColourMode mode = ColourMode::Colour16;
  TerminalAbilities can;
  bool linuxConsole = false;  // cursor shape by the console's own sequence
  int noticeRows = 0, noticeCols = 0;  // size the small-terminal notice was shown for
  bool noticeOffered = false;          // ... and whether it offered leaving
  bool leaveOffered = false;  // the notice offers leaving with Esc, then Y
};

struct TerminalCursor {
  int row = 1, col = 1;
  bool visible = false;
  int startLine = 6;  // 0 = a full block (insert mode)
};

// Forgets what the terminal shows, so that the next frame repaints it all.
void ForgetScreen(RenderState& st);

// Appends to out what brings the terminal from st to cells (25 x 80) with the
// cursor placed last. dirty (25 ranges, may be null = every row) limits the rows
// and columns compared; it must cover every cell changed since the last frame.
// A terminal of 80 x 24 shows rows 1..24; a smaller one gets a notice instead,
// wrapped between words.
void RenderFrame(RenderState& st, const Cell* cells, const state::DirtyRange* dirty,
                 const TerminalCursor& cursor, int termRows, int termCols, std::string& out);

// The small-terminal notice.
std::string SizeNotice(int rows, int cols, bool leaveOffered);
// Lines of text broken between words to fit width (a longer word is cut).
std::vector<std::string> WrapWords(const std::string& text, int width);

// SGR parameters of a style on its own ("" for the default style).
std::string StyleParameters(const Style& s, ColourMode mode);
// The style of a DOS attribute; invisible is set when the cell shows as blank
// whatever its character (monochrome black on black).
Style StyleOf(uint8_t attr, ColourMode mode, bool& invisible);

}  // namespace platform::tty
