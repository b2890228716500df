// Every mutable global of the subsystem in one struct, so that a new process or a
// test starts them all afresh with one assignment (dialogs::Global = {}); the names
// the code uses refer to its members.
#pragma once
#include <string>

#include "dialogs/message.h"
#include "dialogs/password.h"
#include "dialogs/prompt.h"
#include "dialogs/status.h"

namespace dialogs {

struct Globals {
  // True when the last message was dismissed with Esc.
  bool Cancelled = false;
  // The two 9-character scrambling keys; set at start-up (QUADRANT_MENU_KEY and
  // QUADRANT_SELECTION_KEY replace the built-in defaults).
  std::string MenuKey = DefaultMenuKey;
  std::string SelectionKey = DefaultSelectionKey;
  // Earlier accepted values, oldest first, separated by "■".
  std::string EntryHistory;
  // Help topic for F1; -1 = F1 is an ordinary key.
  int HelpContext = -1;
  // Bottom line colour of the last full redraw; 0 forces a full redraw.
  int StatusColourDrawn = 0;
  StatusShown StatusLineShown;
};
inline Globals Global;

inline bool& Cancelled = Global.Cancelled;
inline std::string& MenuKey = Global.MenuKey;
inline std::string& SelectionKey = Global.SelectionKey;
inline std::string& EntryHistory = Global.EntryHistory;
inline int& HelpContext = Global.HelpContext;
inline int& StatusColourDrawn = Global.StatusColourDrawn;
inline StatusShown& StatusLineShown = Global.StatusLineShown;

}  // namespace dialogs
