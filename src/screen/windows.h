// The window stack and all screen output: up to eight nested text windows with
// frames, shadows and the screen area saved under them.
#pragma once
#include <string>

namespace screen {

inline constexpr int MaxWindows = 8;

struct WindowEntry {
  int topRow = 0, leftCol = 0, height = 0, width = 0;
  int attr = 0;
  int shadow = 0;  // 0 none, 1 lower left, 2 lower right
  std::string savedChars, savedAttrs;
  int previousCurrent = 0;
};



// Frame characters by border style 1..5: top-left, top, top-right, left, right,
// bottom-left, bottom, bottom-right.
inline constexpr unsigned char FrameChars[6][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0xDA, 0xC4, 0xBF, 0xB3, 0xB3, 0xC0, 0xC4, 0xD9},
    {0xC9, 0xCD, 0xBB, 0xBA, 0xBA, 0xC8, 0xCD, 0xBC},
    {0xD6, 0xC4, 0xB7, 0xBA, 0xBA, 0xD3, 0xC4, 0xBD},
    {0xD5, 0xCD, 0xB8, 0xB3, 0xB3, 0xD4, 0xCD, 0xBE},
    {0x11, 0xCD, 0xBB, 0xBA, 0xBA, 0xC8, 0xCD, 0xBC}};

// A programming error: plain grey screen, one line, and the process ends.
[[noreturn]] void StopWithError(const std::string& line);

void InitWindows();
void OpenWindow(int row, int col, int height, int width, int attr, int border, int shadow,
                int explode, int saveUnder);
void CloseWindow();
void ClearWindow();
void RedrawWindowBox(int sides, int attr, int border, int clearInside);

void WriteAt(int row, int col, const std::string& text, int attr);
void WriteInWindow(int row, int col, const std::string& text, int attr);
void WriteTitle(int position, const std::string& text, int attr);
void WriteCentred(int row, const std::string& text, int attr);
void FillBlock(int row, int col, int height, int width, const std::string& fill, int attr);
void DrawBox(int sides, int row, int col, int height, int width, int attr, int border,
             int clearInside);
void SaveBlock(int row, int col, int height, int width, std::string& chars, std::string& attrs);
void PutBlock(int row, int col, int height, int width, const std::string& chars,
              const std::string& attrs);
void SaveWholeScreen();
void RestoreWholeScreen();
void ScrollBlock(int direction, int top, int bottom, int left, int right, int attr);

}  // namespace screen
