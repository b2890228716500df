// The terminal backend over a Windows console: input records in, the cell buffer
// out through WriteConsoleOutputW on a screen buffer of the program's own (the
// console's "alternate screen"), so that the user's screen comes back as it was.
#include "platform/win/system.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/cp437.h"
#include "common/hooks.h"
#include "common/keycodes.h"
#include "platform/consolekeys.h"
#include "platform/state.h"
#include "platform/tty.h"
#include "platform/win/wintext.h"

namespace platform::tty {

namespace {

HANDLE In = INVALID_HANDLE_VALUE;     // the console's input
HANDLE Plain = INVALID_HANDLE_VALUE;  // the screen buffer the program was started on
HANDLE Ours = INVALID_HANDLE_VALUE;   // the program's own screen buffer
HANDLE Wake = nullptr;                // set by the control handler: an end is asked for
// Taken once per Start and put back by LeaveModes. EnterModes also reads its quick-edit bit, so it
// has to be filled before EnterModes runs.
DWORD SavedInputMode = 0;
// True between Suspend and Resume, while Active is false. It lets Stop tell a suspended console,
// which it still has to put back, from one never started.
bool Suspended = false;
// While set, Render ignores the dirty spans and writes all 25 rows. Set it wherever the console
// may no longer show what was last drawn.
bool FullRepaint = true;
// TakeRecord sets it and HandleEvents consumes it, so several size records read in one go cost a
// single refit and repaint.
bool Resized = false;
// Written from the control handler's own thread, hence the interlocked write; the main thread
// reads it in HandleEvents. Nothing resets it: once asked for, an end stays asked for.
volatile LONG EndRequested = 0;
bool LeftWasDown = false;
// The first half of a character above U+FFFF, held until the record with the second half arrives;
// 0 when none is held.
wchar_t HighSurrogate = 0;
// The modifier and lock key bits of the latest key or mouse record, which ShiftFlags turns into
// the BIOS form.
uint32_t ControlState = 0;
bool ControlStateKnown = false;
// The cursor as last set on the console.
int ShownCursorRow = -1, ShownCursorCol = -1, ShownCursorSize = -1;
// In these four, -1 matches no real value, so the next Render sets the cursor afresh.
int ShownCursorVisible = -1;

// The hook may itself lead back here, for instance by polling for keys while EndRequested is still
// set. The static flag makes that second entry skip the hook and go straight to the exit.
[[noreturn]] void EndCleanly() {
  static bool ending = false;
  if (!ending && common::HangupHandler) {
    ending = true;
    common::HangupHandler();
  }
  // The console goes back before exit. The Stop registered with atexit then finds Active and
  // Suspended false and does nothing.
  Stop();
  std::exit(0);
}

// Ctrl-C and Ctrl-Break never end the program (in raw input Ctrl-C is a key); a
// closed window, a log-off or a shut-down end it the orderly way, on the main
// thread, which the system waits for a few seconds.
BOOL WINAPI OnControl(DWORD type) {
  if (type == CTRL_C_EVENT || type == CTRL_BREAK_EVENT) return TRUE;
  // The flag is set before the event, so a WaitForInput woken by the event already finds it.
  InterlockedExchange(&EndRequested, 1);
  if (Wake) SetEvent(Wake);
  // Windows runs this handler on a thread of its own and ends the process soon after it returns
  // from a close. The sleep holds that off while the main thread runs EndCleanly.
  Sleep(4500);
  return TRUE;
}

// In monochrome, 0x70 stays reverse, 0x1F becomes 0x0F (the blue background goes, the bright bit
// stays) and 0x08 becomes 0, hidden, because the bright bit is not looked at when both colours are
// 0.
uint16_t WindowsAttribute(uint8_t attr) {
  if (!state::Monochrome) return attr;  // the console's colours are the PC's
  // Monochrome: normal, bright, reverse and hidden, as on the monochrome adapter.
  const int fg = attr & 0x07, bg = (attr >> 4) & 0x07;
  if (fg == 0 && bg == 0) return 0;
  if (fg == 0 && bg == 7) return 0x70;
  return static_cast<uint16_t>(0x07 | (attr & 0x08));
}

// Measures the visible window, not the buffer behind it. The bounds are inclusive, so rows 0 to 24
// make 25. If the console does not answer, the size of the screen itself is assumed.
void ReadWindowSize() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(Ours, &info)) {
    TermRows = info.srWindow.Bottom - info.srWindow.Top + 1;
    TermCols = info.srWindow.Right - info.srWindow.Left + 1;
  } else {
    TermRows = ScreenRows;
    TermCols = ScreenCols;
  }
}

// The program's buffer holds at least the 25 x 80 screen, and the window shows its
// top left corner.
void FitBuffer() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(Ours, &info)) return;
  SHORT width = static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left + 1);
  SHORT height = static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top + 1);
  // Each side is the larger of window and screen: a window 100 wide and 20 high gets a buffer of
  // 100 x 25. The buffer is thus never smaller than its window, which Windows would refuse.
  COORD size{std::max<SHORT>(width, ScreenCols), std::max<SHORT>(height, ScreenRows)};
  if (size.X != info.dwSize.X || size.Y != info.dwSize.Y) SetConsoleScreenBufferSize(Ours, size);
  if (info.srWindow.Top != 0 || info.srWindow.Left != 0) {
    SMALL_RECT window{0, 0, static_cast<SHORT>(width - 1), static_cast<SHORT>(height - 1)};
    // TRUE makes the rectangle absolute; the window keeps its size and moves to the top left
    // corner, where Render draws.
    SetConsoleWindowInfo(Ours, TRUE, &window);
  }
  ReadWindowSize();
}

// Shared by Start and Resume. It takes over the console and drops everything remembered about it,
// since another program may have drawn, typed or moved the mouse in between.
void EnterModes() {
  // ENABLE_PROCESSED_INPUT is left out, which is what makes Ctrl-C arrive as a key.
  // ENABLE_EXTENDED_FLAGS is needed for the quick-edit bit to count: with that bit absent, quick
  // edit is switched off and clicks reach the program.
  DWORD mode = ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS;
  const char* mouse = std::getenv("QUADRANT_MOUSE");
  if (mouse && std::strcmp(mouse, "0") == 0)
    mode |= SavedInputMode & ENABLE_QUICK_EDIT_MODE;  // the mouse stays the console's
  else
    mode |= ENABLE_MOUSE_INPUT;
  SetConsoleMode(In, mode);
  SetConsoleActiveScreenBuffer(Ours);
  FitBuffer();
  FullRepaint = true;
  ShownCursorRow = ShownCursorCol = ShownCursorSize = ShownCursorVisible = -1;
  FlushConsoleInputBuffer(In);  // what was typed for the child stays the child's
  // The button may have been released, or half a character lost, while the console was away.
  LeftWasDown = false;
  HighSurrogate = 0;
}

// The counterpart of EnterModes. It needs the Plain and SavedInputMode that Start filled in, so
// its callers check Active or Suspended first.
void LeaveModes() {
  SetConsoleActiveScreenBuffer(Plain);
  SetConsoleMode(In, SavedInputMode);
}

// Covers an exit that does not pass through EndCleanly, so the user's screen and input mode still
// come back.
void StopAtExit() { Stop(); }

void Push(const std::string& key, const MouseEvent& mouse = {}) {
  // At the limit the newest key is dropped and the 256 older ones keep their order.
  if (Keys.keys.size() >= 256) return;  // a held key does not fill the memory
  Keys.keys.push_back(DecodedKey{key, false, mouse});
}

// LeftWasDown and HighSurrogate carry over from one record to the next, so records must be passed
// in the order they arrived.
void TakeRecord(const INPUT_RECORD& rec) {
  switch (rec.EventType) {
    case KEY_EVENT: {
      const KEY_EVENT_RECORD& k = rec.Event.KeyEvent;
      // Noted before any return below, so pressing Shift alone, which may give no key, still shows
      // in ShiftFlags.
      ControlState = k.dwControlKeyState;
      ControlStateKnown = true;
      consolekeys::KeyRecord r;
      r.down = k.bKeyDown;
      r.virtualKey = k.wVirtualKeyCode;
      r.scanCode = k.wVirtualScanCode;
      r.controlState = k.dwControlKeyState;
      wchar_t c = k.uChar.UnicodeChar;
      if (c >= 0xD800 && c <= 0xDBFF) {
        if (k.bKeyDown) HighSurrogate = c;
        return;
      }
      if (c >= 0xDC00 && c <= 0xDFFF) {
        if (!k.bKeyDown || !HighSurrogate) return;
        // The two halves join here: 0xD83D and 0xDE00 give 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600. A second half with no first half held was dropped above.
        r.character = 0x10000 + ((HighSurrogate - 0xD800) << 10) + (c - 0xDC00);
        HighSurrogate = 0;
      } else {
        r.character = c;
      }
      std::string key;
      consolekeys::KeyResult result = consolekeys::TranslateKey(r, key);
      // Only the press counts, otherwise one refused key would be counted again on its release.
      if (result == consolekeys::KeyResult::Rejected && k.bKeyDown) ++Keys.rejected;
      if (result != consolekeys::KeyResult::Key) return;
      // Windows may fold a held key into one record with a count. A count of 0 is taken as 1, and
      // 50 gives 32 keys.
      int repeat = k.wRepeatCount > 0 ? std::min<int>(k.wRepeatCount, 32) : 1;
      for (int i = 0; i < repeat; ++i) Push(key);
      return;
    }
    case MOUSE_EVENT: {
      const MOUSE_EVENT_RECORD& m = rec.Event.MouseEvent;
      ControlState = m.dwControlKeyState;
      consolekeys::MouseRecord r;
      r.x = m.dwMousePosition.X;
      r.y = m.dwMousePosition.Y;
      r.buttons = m.dwButtonState;
      r.flags = m.dwEventFlags;
      MouseEvent e = consolekeys::TranslateMouse(r, LeftWasDown);
      // Mouse events travel in the key queue under the ScanMouse code, which keeps them in order
      // with the keys typed around them.
      if (e.action != MouseAction::None) Push(common::ExtendedKey(common::ScanMouse), e);
      return;
    }
    case WINDOW_BUFFER_SIZE_EVENT:
      Resized = true;
      return;
    default:
      return;
  }
}

// Takes every record waiting in the console's input, without waiting.
void ReadAvailable() {
  // While suspended, the input belongs to the child program and must not be drained here.
  if (!Active) return;
  for (;;) {
    DWORD count = 0;
    if (!GetNumberOfConsoleInputEvents(In, &count)) {
      InterlockedExchange(&EndRequested, 1);  // the console is gone
      return;
    }
    // The count is asked first because ReadConsoleInputW waits when there is nothing to read. With
    // 100 records waiting, one pass takes 64, the next 36, and the third finds 0 and returns.
    if (count == 0) return;
    INPUT_RECORD records[64];
    DWORD got = 0;
    if (!ReadConsoleInputW(In, records, 64, &got) || got == 0) return;
    for (DWORD i = 0; i < got; ++i) TakeRecord(records[i]);
  }
}

// Acts on what the control handler and TakeRecord have only flagged. The end comes first and does
// not return, so no repaint is spent on a console about to close.
void HandleEvents() {
  if (EndRequested) EndCleanly();
  if (Resized && Active) {
    Resized = false;
    FitBuffer();
    FullRepaint = true;
    Render(state::Video, state::CursorRow, state::CursorCol, state::CursorVisible,
           state::CursorStart, state::CursorEnd);
  }
}

// from and to are 1-based and inclusive and must lie within 1 to 80, because line has room for one
// row only.
void WriteRow(int row, int from, int to, const Cell* cells) {
  CHAR_INFO line[ScreenCols];
  int n = to - from + 1;
  for (int i = 0; i < n; ++i) {
    // Row 2, column 5 is cell 1 * 80 + 5 - 1 = 84.
    const Cell& c = cells[(row - 1) * ScreenCols + from - 1 + i];
    char32_t glyph = common::Cp437Glyph[c.ch];
    line[i].Char.UnicodeChar = glyph == 0 ? L' ' : static_cast<wchar_t>(glyph);
    line[i].Attributes = WindowsAttribute(c.attr);
  }
  // The console counts from 0 and includes both ends, so each bound is just one less than the
  // 1-based value.
  SMALL_RECT area{static_cast<SHORT>(from - 1), static_cast<SHORT>(row - 1),
                  static_cast<SHORT>(to - 1), static_cast<SHORT>(row - 1)};
  WriteConsoleOutputW(Ours, line, COORD{static_cast<SHORT>(n), 1}, COORD{0, 0}, &area);
}

// A window too small for the screen shows why, wrapped between words.
void ShowNotice() {
  COORD origin{0, 0};
  DWORD written = 0;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(Ours, &info);
  // The whole buffer is wiped, not only the window, so that nothing of the last frame shows beside
  // the notice.
  DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  FillConsoleOutputCharacterW(Ours, L' ', cells, origin, &written);
  FillConsoleOutputAttribute(Ours, 0x07, cells, origin, &written);
  std::vector<std::string> lines =
      WrapWords(SizeNotice(TermRows, TermCols, LeaveOffered()), std::max(TermCols, 1));
  for (size_t i = 0; i < lines.size() && static_cast<int>(i) < TermRows; ++i) {
    std::wstring text = win::Wide(lines[i]);
    WriteConsoleOutputCharacterW(Ours, text.data(), static_cast<DWORD>(text.size()),
                                 COORD{0, static_cast<SHORT>(i)}, &written);
  }
  CONSOLE_CURSOR_INFO hidden{25, FALSE};
  SetConsoleCursorInfo(Ours, &hidden);
  // Recorded so that the next Render wanting a visible cursor sees a difference and switches it on
  // again.
  ShownCursorVisible = 0;
}

}  // namespace

// A steady clock: deadlines built on it do not move when the system time is set. The value means
// something only as a difference.
int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void WriteOut(const std::string& bytes) {
  // The one sequence the common code sends outside the screen: clear the plain
  // screen and home the cursor.
  if (bytes == "\x1b[H\x1b[2J") {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(Plain, &info)) return;
    DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    DWORD written = 0;
    FillConsoleOutputCharacterW(Plain, L' ', cells, COORD{0, 0}, &written);
    FillConsoleOutputAttribute(Plain, info.wAttributes, cells, COORD{0, 0}, &written);
    SetConsoleCursorPosition(Plain, COORD{0, 0});
    return;
  }
  // Plain is used before Start, after Stop and while suspended, Ours while the program's screen is
  // up.
  HANDLE target = Active ? Ours : Plain;
  std::wstring text = win::Wide(bytes);
  DWORD written = 0;
  // WriteConsoleW fails on a handle that is not a console, such as redirected output; the UTF-8
  // bytes then go out unchanged.
  if (!WriteConsoleW(target, text.data(), static_cast<DWORD>(text.size()), &written, nullptr))
    WriteFile(target, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

void UpdateTermSize() { ReadWindowSize(); }

// NO_COLOR set to an empty text counts as not set.
bool MonochromeTerminal() {
  const char* noColor = std::getenv("NO_COLOR");
  return noColor && *noColor;
}

// May be called again after Stop: the buffer, the event and the handler are made once and reused.
// Both failures return before the console's mode or active buffer has been touched.
bool Start(std::string& error) {
  if (Active) return true;
  In = GetStdHandle(STD_INPUT_HANDLE);
  Plain = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD outMode = 0;
  // GetConsoleMode fails on a file or pipe, so this one call both tests for a console and saves
  // the mode to restore.
  if (!GetConsoleMode(In, &SavedInputMode) || !GetConsoleMode(Plain, &outMode)) {
    error = "Quadrant needs a console: standard input and output must be a console window.";
    return false;
  }
  if (Ours == INVALID_HANDLE_VALUE) {
    Ours = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (Ours == INVALID_HANDLE_VALUE) {
      error = "Quadrant cannot use this console: " + win::ErrorText(GetLastError());
      return false;
    }
  }
  // A manual-reset event: once set it stays set, so a wait that begins after the request also
  // returns at once.
  if (!Wake) Wake = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  static bool handlerSet = false;
  if (!handlerSet) {
    SetConsoleCtrlHandler(OnControl, TRUE);
    std::atexit(StopAtExit);
    handlerSet = true;
  }
  state::Monochrome = MonochromeTerminal();
  Keys = KeyDecoder{};
  EnterModes();
  Active = true;
  if (!ControlStateKnown) {
    // Until a key tells, the lock keys' state as the system knows it.
    ControlState = 0;
    // The low bit of GetKeyState is the lock's on or off state, not whether the key is held down.
    if (GetKeyState(VK_CAPITAL) & 1) ControlState |= consolekeys::CapsLock;
    if (GetKeyState(VK_NUMLOCK) & 1) ControlState |= consolekeys::NumLock;
    if (GetKeyState(VK_SCROLL) & 1) ControlState |= consolekeys::ScrollLock;
  }
  return true;
}

// Does nothing when neither active nor suspended, so it can be called repeatedly. From the
// suspended state it sets the modes again, which also undoes changes a child made.
void Stop() {
  if (Active || Suspended) LeaveModes();
  Active = false;
  Suspended = false;
}

void Suspend() {
  if (!Active) return;
  LeaveModes();
  Active = false;
  Suspended = true;
}

// The input mode is not saved anew: the one from Start remains what Stop and Suspend hand back,
// whatever a child left behind.
void Resume() {
  if (!Suspended) return;
  Suspended = false;
  EnterModes();
  Active = true;
}

void Invalidate() { FullRepaint = true; }

void PrintLine(const std::string& utf8) {
  std::wstring text = win::Wide(utf8 + "\r\n");
  DWORD written = 0;
  // Goes to the user's own screen even while the program's buffer is shown, so the line is seen
  // once that buffer is left.
  HANDLE out = Plain != INVALID_HANDLE_VALUE ? Plain : GetStdHandle(STD_OUTPUT_HANDLE);
  if (!WriteConsoleW(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) {
    std::string bytes = utf8 + "\r\n";
    WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  }
}

void Render(const Cell* cells, int cursorRow, int cursorCol, bool cursorVisible,
            int cursorStart, int /*cursorEnd*/) {
  if (!Active) {
    // What changes while the console is away is not drawn, so the next frame that can be drawn
    // must be a full one.
    FullRepaint = true;
    return;
  }
  if (ScreenHidden()) {
    ShowNotice();
    FullRepaint = true;
    return;
  }
  // The dirty spans describe state::Video alone; any other cell array is written in full.
  const bool full = FullRepaint || cells != state::Video;
  for (int row = 1; row <= ScreenRows; ++row) {
    int from = 1, to = ScreenCols;
    if (!full) {
      from = state::Dirty[row - 1].from;
      to = state::Dirty[row - 1].to;
      // from above to marks a row with no change.
      if (from > to) continue;
    }
    WriteRow(row, from, to, cells);
  }
  FullRepaint = false;
  // Block in insert mode, underline in overwrite mode.
  int size = cursorStart == 0 ? 100 : 25;
  int visible = cursorVisible ? 1 : 0;
  if (size != ShownCursorSize || visible != ShownCursorVisible) {
    CONSOLE_CURSOR_INFO info{static_cast<DWORD>(size), visible ? TRUE : FALSE};
    SetConsoleCursorInfo(Ours, &info);
    ShownCursorSize = size;
    ShownCursorVisible = visible;
  }
  // A hidden cursor is not moved. The remembered position then stays the old one, so the move is
  // made up for when the cursor shows again.
  if (visible && (cursorRow != ShownCursorRow || cursorCol != ShownCursorCol)) {
    SetConsoleCursorPosition(Ours, COORD{static_cast<SHORT>(cursorCol - 1),
                                         static_cast<SHORT>(cursorRow - 1)});
    ShownCursorRow = cursorRow;
    ShownCursorCol = cursorCol;
  }
}

// Never waits. The second HandleEvents deals with a resize or an end that ReadAvailable has just
// met, before a key is handed out.
bool PollKey(std::string& key) {
  if (!Active) return false;
  HandleEvents();
  if (Keys.keys.empty()) {
    ReadAvailable();
    HandleEvents();
  }
  return TakeShownKey(key);
}

// Reads but does not act: a resize or end request met here stays flagged until the next PollKey,
// WaitForInput or HandleSignals.
bool KeyWaiting() {
  if (!Active) return false;
  if (Keys.keys.empty()) ReadAvailable();
  return !Keys.keys.empty();
}

void WaitForInput(int timeoutMs) {
  // -1 stands for no deadline. With a timeout of 0, pending input is still read once before the
  // return below.
  const int64_t end = timeoutMs < 0 ? -1 : NowMs() + timeoutMs;
  for (;;) {
    if (Active) {
      HandleEvents();
      ReadAvailable();
      HandleEvents();
      if (!Keys.keys.empty()) return;
    }
    DWORD wait = INFINITE;
    if (end >= 0) {
      int64_t left = end - NowMs();
      if (left <= 0) return;
      // Worked out again on each turn, because a key release or a bare mouse move wakes the wait
      // without giving a key.
      wait = static_cast<DWORD>(left);
    }
    HANDLE handles[2] = {Wake, In};
    // While suspended only Wake is watched, since the input is the child's. Wake comes first in
    // the array, so WAIT_OBJECT_0 means an end is asked for, and the input handle sends the loop
    // round to read.
    DWORD count = Active ? 2 : 1;
    DWORD r = WaitForMultipleObjects(count, handles, FALSE, wait);
    if (r == WAIT_TIMEOUT) return;
    if (r == WAIT_OBJECT_0) {
      if (Active) HandleEvents();
      return;
    }
    if (r == WAIT_FAILED) return;
  }
}

int ShiftFlags() {
  // Brings ControlState up to date first. Keys met on the way stay queued for PollKey.
  if (Active) ReadAvailable();
  return consolekeys::BiosShiftFlags(ControlState);
}

void RingBell() { MessageBeep(MB_OK); }

void PlayChirp() {
  // Two half clock ticks: 540 Hz, then 380 Hz.
  if (Beep(540, 27) && Beep(380, 27)) return;
  RingBell();
}

bool LeaveOffered() { return common::LeaveAllowed && common::LeaveAllowed(); }

void EndInOrder() { EndCleanly(); }

bool EndPending() { return EndRequested != 0; }

void HandleSignals() { HandleEvents(); }

}  // namespace platform::tty

namespace platform::win {

// Null until the first Start. The event belongs to the console code; a caller may wait on it but
// must not close it.
void* EndEvent() { return tty::Wake; }

}  // namespace platform::win
