// Handing out the keys the backend has decoded: the same on every host.
#include "platform/tty.h"

namespace platform::tty {

namespace {

bool EscWhileHidden = false;  // Esc was pressed while the screen was hidden

// While the terminal is too small to show the screen no key acts on it, except
// Esc, then Y: leaving, as at the quit question (when quitting asks no password).
void KeyWhileHidden(const std::string& key, bool pasted) {
  if (!pasted && key == "\x1b") {
    EscWhileHidden = true;
    return;
  }
  bool yes = !pasted && (key == "y" || key == "Y");
  if (yes && EscWhileHidden && LeaveOffered()) EndInOrder();
  EscWhileHidden = false;
}

}  // namespace

bool ScreenHidden() { return TermRows < MinTermRows || TermCols < ScreenCols; }

bool TakeShownKey(std::string& key) {
  if (Keys.rejected > 0) {
    Keys.rejected = 0;
    PlayChirp();
  }
  bool pasted = false;
  for (;;) {
    MouseEvent mouse = Keys.keys.empty() ? MouseEvent{} : Keys.keys.front().mouse;
    if (!TakeKey(Keys, key, pasted)) break;
    if (mouse.action != MouseAction::None) LastMouse = mouse;
    if (!ScreenHidden()) {
      EscWhileHidden = false;
      LastPasted = pasted;
      return true;
    }
    KeyWhileHidden(key, pasted);
  }
  key.clear();
  return false;
}

}  // namespace platform::tty
