#include "screen/keyboard.h"

#include <algorithm>
#include <cstdint>

#include "dialogs/status.h"
#include "platform/console.h"
#include "platform/video.h"
#include "screen/windows.h"
#include "startup/setup.h"

namespace screen {

namespace {

// The status clock shows whole seconds, but the wall clock gives no fractions: the
// moment its second turns over is found on the monotonic clock by looking closely
// once, and then each wait ends right at the next turnover.
constexpr int FineStepMs = 50;
constexpr int64_t PhaseLifeMs = 60000;  // looked for again now and then (clock steps)
int64_t SecondPhase = 0;
int64_t PhaseFoundAt = 0;
bool PhaseKnown = false;
int LastSecond = -1;
int64_t LastLookMs = 0;

int SecondOfDay(const platform::DateTime& t) {
  return t.hour * 3600 + t.minute * 60 + t.second;
}

int64_t Turnovers(int64_t ms) {
  int64_t d = ms - SecondPhase;
  return d >= 0 ? d / 1000 : -((-d + 999) / 1000);
}

int MsToNextSecond() {
  int64_t now = platform::MonotonicMs();
  int second = SecondOfDay(platform::Now());
  if (now < LastLookMs || now - PhaseFoundAt > PhaseLifeMs) PhaseKnown = false;
  if (second != LastSecond) {
    if (LastSecond >= 0 && now - LastLookMs <= FineStepMs) {
      SecondPhase = now;
      PhaseFoundAt = now;
      PhaseKnown = true;
    }
    LastSecond = second;
  } else if (PhaseKnown && Turnovers(now) != Turnovers(LastLookMs)) {
    // A predicted turnover passed and the second stayed: the phase has moved.
    PhaseKnown = false;
  }
  LastLookMs = now;
  if (!PhaseKnown) return FineStepMs;
  int64_t into = (now - SecondPhase) % 1000;
  if (into < 0) into += 1000;
  return static_cast<int>(1000 - into);
}

int64_t SaverDeadline() {
  return platform::MonotonicMs() + static_cast<int64_t>(startup::ScreenSave) * 1000;
}

// Blank screen until a key; the key only wakes the screen.
void RunScreenSaver() {
  SaveWholeScreen();
  int wasVisible = Cursor.visible;
  platform::SetCursor(Cursor.row, Cursor.col, false, Cursor.startLine, Cursor.endLine);
  platform::ClearScreen(7);
  std::string thrownAway;
  while (!platform::PollKey(thrownAway)) {
    platform::Present();
    platform::WaitForInput(-1);
  }
  RestoreWholeScreen();
  PlaceCursor(-1, -1, wasVisible, -1, -1);
}

}  // namespace

void WaitKey(std::string& key) {
  // A negative delay (a damaged setup) would blank the screen after every key.
  bool saverOn = startup::ScreenSave > 0;
  int64_t deadline = SaverDeadline();
  for (;;) {
    key.clear();
    if (!PendingKeys.empty()) {
      size_t take = (PendingKeys[0] == '\0' && PendingKeys.size() >= 2) ? 2 : 1;
      key = PendingKeys.substr(0, take);
      PendingKeys.erase(0, take);
    } else {
      if (saverOn && platform::MonotonicMs() >= deadline) {
        RunScreenSaver();
        deadline = SaverDeadline();
      }
      platform::PollKey(key);
    }
    LastKey = key;
    if (StatusHook) StatusHook(key);
    if (!LastKey.empty()) deadline = SaverDeadline();
    if (!key.empty()) return;
    // Nothing typed: sleep until the clock or the saver has something to do.
    if (LastKey.empty() && PendingKeys.empty()) {
      int64_t wait = MsToNextSecond();
      if (saverOn) wait = std::min<int64_t>(wait, deadline - platform::MonotonicMs());
      if (wait <= 0) continue;
      platform::Present();
      platform::WaitForInput(static_cast<int>(wait));
    }
  }
}

void GetKeyCode(int& code) {
  std::string key;
  WaitKey(key);
  if (key.empty())
    code = 255;
  else if (key.size() == 1)
    code = static_cast<unsigned char>(key[0]);
  else
    code = 255 + static_cast<unsigned char>(key[1]);
}

void PlaceCursor(int row, int col, int visible, int startLine, int endLine) {
  if (row != -1) Cursor.row = row;
  if (col != -1) Cursor.col = col;
  if (visible != -1) Cursor.visible = visible;
  if (startLine != -1) Cursor.startLine = startLine;
  if (endLine != -1) Cursor.endLine = endLine;
  if (Cursor.col == 0) Cursor.col = 1;
  platform::SetCursor(Cursor.row, Cursor.col, Cursor.visible != 0, Cursor.startLine,
                      Cursor.endLine);
}

void ShowEditCursor(int row, int col) {
  int start = VideoModeNumber < 7 ? 6 : 12;
  int end = VideoModeNumber < 7 ? 7 : 13;
  if (!dialogs::OverwriteMode) start = 0;
  PlaceCursor(row, col, 1, start, end);
}

void Chirp() { platform::Chirp(); }

void Beep() { platform::Beep(); }

}  // namespace screen
