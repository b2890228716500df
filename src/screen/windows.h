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

// Border styles of OpenWindow, DrawBox and RedrawWindowBox (the rows of FrameChars);
// any other value draws no frame.
inline constexpr int NoBorder = 0;
inline constexpr int SingleBorder = 1;
inline constexpr int DoubleBorder = 2;
inline constexpr int DoubleSidesBorder = 3;  // double sides, single top and bottom
inline constexpr int SingleSidesBorder = 4;  // single sides, double top and bottom
inline constexpr int MarkedBorder = 5;       // double, a triangle in the top-left corner

// OpenWindow's shadow, explode and saveUnder.
inline constexpr int NoShadow = 0;
inline constexpr int ShadowLeft = 1;   // lower left
inline constexpr int ShadowRight = 2;  // lower right
inline constexpr int NoExplode = 0;
inline constexpr int Explode = 1;      // the frame grows from the window's centre
inline constexpr int NoSaveUnder = 0;  // closing leaves the window on the screen
inline constexpr int SaveUnder = 1;    // closing puts back what the window covered

// Where a window stands: the top-left corner of its frame and its size, frame included.
struct WindowPlace {
  int row = 1, col = 1;
  int height = 1, width = 1;
};
// How a window looks and what closing it does.
struct WindowStyle {
  int border = SingleBorder;
  int shadow = NoShadow;
  int explode = NoExplode;
  int saveUnder = SaveUnder;
};
// The places every screen shares.
inline constexpr WindowPlace MenuWindow{1, 1, 24, 80};      // a menu, above the status line
inline constexpr WindowPlace SystemBarWindow{1, 1, 4, 80};  // the system menu's bar
inline constexpr WindowPlace BottomWindow{22, 1, 3, 80};    // prompts and messages

// The sides of DrawBox and RedrawWindowBox (bits), and their clearInside.
inline constexpr int TopSide = 1;
inline constexpr int BottomSide = 2;
inline constexpr int LeftSide = 4;
inline constexpr int RightSide = 8;
inline constexpr int AllSides = 15;
inline constexpr int LeaveInside = 0;
inline constexpr int ClearInside = -1;

// Positions of WriteTitle on the current window's frame.
inline constexpr int TitleTopLeft = 1;
inline constexpr int TitleTopCentre = 2;
inline constexpr int TitleTopRight = 3;
inline constexpr int TitleBottomLeft = 4;
inline constexpr int TitleBottomCentre = 5;
inline constexpr int TitleBottomRight = 6;

// A programming error: plain grey screen, one line, and the process ends.
[[noreturn]] void StopWithError(const std::string& line);

void InitWindows();
void OpenWindow(const WindowPlace& place, int attr, const WindowStyle& style = {});
void CloseWindow();
// Makes an open window the current one: the one WriteInWindow and EditField use.
void SelectWindow(int window);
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
