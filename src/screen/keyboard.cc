#include "screen/keyboard.h"
#include "common/hooks.h"
#include "common/keycodes.h"
#include "screen/editor.h"

#include <algorithm>
#include <cstdint>

#include "platform/console.h"
#include "platform/video.h"
#include "screen/windows.h"
#include "screen/state.h"
#include "settings/setup.h"

namespace screen {

namespace {

// The status clock shows whole seconds: each wait ends right at the next one.
int MsToNextSecond() { return 1000 - platform::Now().millisecond; }

int64_t SaverDeadline() {
  return platform::MonotonicMs() + static_cast<int64_t>(settings::ScreenSave) * 1000;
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
  bool pasteWanted = PasteWanted;
  PasteWanted = false;  // a wait inside this one (help from the hook) takes no paste
  bool mouseWanted = MouseWanted;
  MouseWanted = false;
  // A negative delay (a damaged setup) would blank the screen after every key.
  bool saverOn = settings::ScreenSave > 0;
  int64_t deadline = SaverDeadline();
  for (;;) {
    key.clear();
    KeyPasted = false;
    if (!PendingKeys.empty()) {
      size_t take = (PendingKeys[0] == '\0' && PendingKeys.size() >= 2) ? 2 : 1;
      key = PendingKeys.substr(0, take);
      PendingKeys.erase(0, take);
    } else {
      if (saverOn && platform::MonotonicMs() >= deadline) {
        RunScreenSaver();
        deadline = SaverDeadline();
      }
      if (platform::PollKey(key) && platform::LastKeyPasted()) {
        if (pasteWanted)
          KeyPasted = true;
        else
          key.clear();
      }
    }
    // Only the choice list knows what a click means; elsewhere it is no key.
    if (!mouseWanted && common::KeyCode(key) == common::KeyMouse) key.clear();
    LastKey = key;
    if (common::StatusHook) common::StatusHook(key);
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

bool KeyWaiting() { return !PendingKeys.empty() || platform::KeyWaiting(); }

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
  if (!screen::OverwriteMode) start = 0;
  PlaceCursor(row, col, 1, start, end);
}

void Chirp() { platform::PlayChirp(); }

void Beep() { platform::RingBell(); }

void SetPendingKeys(const std::string& keys) { PendingKeys = keys; }
void QueueKeys(const std::string& keys) { PendingKeys += keys; }

}  // namespace screen
