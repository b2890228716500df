// A small terminal model: enough of xterm to know what text a program has put
// on an 80 x 25 screen, which cursor-key mode it asked for, and to answer the
// status queries a full-screen program may send. Colours and attributes are
// not kept: the harness only looks for text.
#pragma once
#include <cstddef>
#include <string>

namespace vt {

constexpr int Rows = 25;
constexpr int Cols = 80;

enum class ParseState { Ground, Escape, Charset, Hash, Csi, Osc, OscEscape, String, StringEscape };

struct Screen {
  char32_t cells[Rows + 1][Cols + 1];  // indexed from 1
  int row = 1, col = 1;
  bool wrapPending = false;
  int scrollTop = 1, scrollBottom = Rows;
  int savedRow = 1, savedCol = 1;
  bool g0Graphics = false, g1Graphics = false, shiftedOut = false;
  bool applicationCursor = false;
  bool autoWrap = true;
  char32_t lastPrinted = U' ';
  // Parser state
  ParseState state = ParseState::Ground;
  char charsetSlot = '(';
  std::string params;
  char privateMark = 0;
  std::string intermediates;
  char32_t utf8Code = 0;
  int utf8Left = 0;
  // Bytes the terminal owes the program (answers to status queries).
  std::string replies;
};

void Reset(Screen& screen);
void Feed(Screen& screen, const char* data, size_t length);
// One row as UTF-8, trailing blanks kept.
std::string RowText(const Screen& screen, int row);
// True when text (UTF-8) appears within one row of the screen.
bool Contains(const Screen& screen, const std::string& text);
// The whole screen as UTF-8 lines, trailing blanks removed.
std::string Dump(const Screen& screen);
// The bytes a terminal sends for Up/Down/Right/Left in the current cursor-key mode.
std::string CursorKey(const Screen& screen, char direction);

}  // namespace vt
