// The terminal backend behind console.h and video.h (internal to platform/).
#pragma once
#include <cstdint>
#include <string>

#include "platform/console.h"
#include "platform/keydecoder.h"
#include "platform/render.h"
#include "platform/video.h"

struct pollfd;

namespace platform::tty {

bool Start(std::string& error);
void Stop();
void Suspend();
void Resume();
bool PollKey(std::string& key);
bool KeyWaiting();
void WaitForInput(int timeoutMs);
int ShiftFlags();
void RingBell();
void PlayChirp();
bool MonochromeTerminal();
// Renders the video memory: sends cells that differ from the last frame sent.
void Render(const Cell* cells, int cursorRow, int cursorCol, bool cursorVisible,
            int cursorStart, int cursorEnd);
void Invalidate();
void PrintLine(const std::string& utf8);

// Shared by the backend's own files.
inline bool Active = false;  // raw mode and the alternate screen are on
inline int TermRows = ScreenRows, TermCols = ScreenCols;
inline RenderState Screen;
inline KeyDecoder Keys;
inline bool LastPasted = false;  // the key PollKey gave last came from a paste
inline MouseEvent LastMouse;     // the event of the last mouse key PollKey gave

// The terminal is too small to show the screen.
bool ScreenHidden();
// The next key the decoder holds for the program, as PollKey gives it; while the
// screen is hidden keys act on nothing (but Esc, then Y: leaving).
bool TakeShownKey(std::string& key);

// Writes all of bytes to the terminal (gives up when the terminal is gone).
void WriteOut(const std::string& bytes);
int64_t NowMs();
void UpdateTermSize();
// Handles what the signal handlers noted: an end request (never returns then)
// and a resize (repaints in full).
void HandleSignals();
// An end request or the end of input is waiting for HandleSignals.
bool EndPending();
// The orderly end, as quitting (the program's handler, then exit 0).
[[noreturn]] void EndInOrder();
// The signal an orderly end was asked for by (0: none): the end takes its status.
int EndingSignal();
// Restores the terminal and ends the process by the signal, with its status.
[[noreturn]] void EndBySignal(int sig);
// A shell-mode run's process group, from its start (hasTerminal: the group was
// given the terminal) until RunEnded: a signal that ends the program ends the
// run first, and takes the terminal back.
void BeginRun(int group, bool hasTerminal);
void RunEnded();
// True when leaving with Esc, then Y is offered while the screen is hidden.
bool LeaveOffered();
// True once after a resize was signalled.
bool TakeResize();
// The read end of the pipe the signal handlers write to (-1 before Start).
int SignalPipe();
void DrainSignalPipe();
// What a wait polls beside its own descriptors, so that a signal wakes it: the
// signal pipe and the descriptor the real-time signals arrive on. Fills fds (room
// for two) and gives their count; after the poll, TakeSignalFds drains the pipe and
// ends the program by a real-time signal that came (as a handler would).
int AddSignalFds(pollfd* fds);
void TakeSignalFds(const pollfd* fds, int count);
// Input has ended (the terminal hung up); noticed by HandleSignals.
void NoteInputEnded();
// The renderer changed the cursor shape, so the restore must reset it.
void NoteCursorShapeSet();

// Asks the terminal where its cursor is and reads input until the answer has
// come or timeoutMs have passed (keys typed meanwhile stay in Keys).
bool AskCursorPosition(int timeoutMs);

// Linux virtual console extras (false / 0 elsewhere).
bool OpenLinuxConsole();  // detects the console on standard input
bool OnLinuxConsole();
int ConsoleShiftFlags();
bool ConsoleTone(int hertz, int ms);  // false when the console cannot sound

}  // namespace platform::tty
