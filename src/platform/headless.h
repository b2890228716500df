// The headless platform for scenario tests: scripted keys and pauses, a settable
// clock, the screen read back as text and attributes, captured output, and ending
// the process as an exception.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/console.h"

namespace platform::headless {

// Switches the platform to headless and resets screen, keys, clock and output.
void Enable();
bool Enabled();

// Script: keys as key strings or key codes, and pauses in seconds during which the
// clock runs while the program waits.
void PushKeys(const std::string& keys);  // each byte an ordinary key
// Each byte an ordinary key, pasted; line ends and control characters as the
// terminal decoder gives them (a line end is a pasted Enter).
void PushPaste(const std::string& text);
void PushKey(int code);                  // an ordinary or extended key code
// A mouse event at a screen cell, as the terminal reports it (common::KeyMouse).
void PushMouse(MouseAction action, int row, int col);
void PushPause(int seconds);
// A check run when the program reaches this point of the script (it next reads
// the keyboard), so a test can look at the screen between keys.
void PushCall(std::function<void()> check);
bool ScriptDone();

void SetClock(const DateTime& now);
void SetShiftFlags(int flags);

// Screen rows as UTF-8 text (all 80 columns) and raw cells.
std::string RowText(int row);
std::string ScreenText();  // 25 rows joined by '\n'
int AttrAt(int row, int col);
int CursorRow();
int CursorCol();
bool CursorVisible();

// CanRunCommandProcessor looks at the real processor only when a test asks.
inline bool CheckCommandProcessor = false;
// How often the plain screen was cleared (ClearPlainScreen).
int PlainClears();

// The host file that stands for the running program's own file ("" = the real one).
void SetProgramFile(const std::string& hostPath);
std::string ProgramFileOverride();

std::vector<std::string> PrintedLines();  // CP437 lines of PrintLine
int BeepCount();
int ChirpCount();

// Thrown by EndProcess under the headless platform.
struct ProcessEnded {
  int status;
};
// Thrown when the program waits for input and the script has nothing left.
struct ScriptExhausted {};

}  // namespace platform::headless
