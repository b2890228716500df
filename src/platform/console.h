// Keyboard, clock, sound and the terminal's life: the BIOS and DOS services the
// program waits on.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

// Takes the terminal: raw mode, alternate screen, signal handlers. Fails with a
// one-line reason when standard input or output is not a terminal.
bool StartConsole(std::string& error);
// Gives the terminal back as it was found (also safe when never started).
void StopConsole();
// Hands the terminal to a child process and takes it back afterwards.
void SuspendConsole();
void ResumeConsole();

// A key string if one is ready (one character, or 0 + scan code), without waiting.
bool PollKey(std::string& key);
// True when the key PollKey gave last came from a paste: text for a field, never
// a key that chooses or answers.
bool LastKeyPasted();
// Sleeps until input may be ready or timeoutMs have passed (-1 = no limit).
// Never spins: the terminal backend sleeps in poll().
void WaitForInput(int timeoutMs);
// The mouse event behind the last mouse key (common::KeyMouse) PollKey gave: a
// press of the left button or a turn of the wheel, at a screen cell (1-based).
enum class MouseAction { None, Click, WheelUp, WheelDown };
struct MouseEvent {
  MouseAction action = MouseAction::None;
  int row = 0, col = 0;
};
MouseEvent LastMouseEvent();

// BIOS keyboard shift flags (INT 16h 02h): 01h/02h shift, 04h ctrl, 08h alt,
// 10h scroll, 20h num, 40h caps. 0 where the terminal cannot tell.
int ShiftFlags();

void RingBell();
void PlayChirp();

struct DateTime {
  int year, month, day;  // month 1..12, day 1..31
  int weekday;           // 0 = Sunday
  int hour, minute, second;
  int millisecond = 0;
};
DateTime Now();
// Seconds on a clock that never jumps back (the screen saver's deadline).
int64_t MonotonicMs();

// Clears the plain screen (the normal screen, outside the alternate one), as the
// program leaves it for a run or for good.
void ClearPlainScreen();

// A line on the plain screen (the normal screen, outside the alternate one).
void PrintLine(const std::string& cp437);
// A line on standard error: a fault in how the program was set up, not a message
// of the program's own.
void PrintError(const std::string& cp437);

}  // namespace platform
