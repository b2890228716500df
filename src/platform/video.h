// The 25 x 80 text screen as video memory (character byte + attribute byte per
// cell), the hardware cursor and the renderer that copies changes to the terminal.
#pragma once
#include <cstdint>

namespace platform {

inline constexpr int ScreenRows = 25;
inline constexpr int ScreenCols = 80;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 7;
};

// Video mode as the BIOS reports it: 3 on a colour adapter, 7 on monochrome.
int VideoMode();

// Cells are addressed 1-based; calls outside the screen are clipped.
void PutCells(int row, int col, const char* chars, const char* attrs, int count);
void GetCells(int row, int col, char* chars, char* attrs, int count);
Cell CellAt(int row, int col);
// BIOS scroll (INT 10h 6/7): direction 0 up, 1 down, by one line; bounds inclusive.
void ScrollRect(int direction, int top, int bottom, int left, int right, int attr);
void ClearScreen(int attr);
void SetBorderColour(int colour);

// BIOS cursor: position (1-based), visible flag and shape (scan lines).
void SetCursor(int row, int col, bool visible, int startLine, int endLine);

// Sends what changed since the last frame to the terminal in one write.
void Present();
// Forgets what the terminal shows, so that the next Present repaints in full.
void InvalidateTerminal();

}  // namespace platform
