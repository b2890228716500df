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
  // Help topic for F1; -1 = F1 is an ordinary key. Set through HelpScope.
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
inline int& StatusColourDrawn = Global.StatusColourDrawn;
inline StatusShown& StatusLineShown = Global.StatusLineShown;

// The topic F1 opens now; NoHelpTopic when F1 is an ordinary key.
inline constexpr int NoHelpTopic = -1;
inline int HelpTopic() { return Global.HelpContext; }
// The topic in force where no screen has set its own (the menus' one, from start-up on);
// every screen sets its own through HelpScope.
inline void SetBaseHelpTopic(int topic) { Global.HelpContext = topic; }

// Sets the help topic for as long as a screen (or a part of one) lasts and puts the
// topic before it back when it ends, whichever way the screen is left.
class HelpScope {
 public:
  explicit HelpScope(int topic) : saved_(Global.HelpContext) { Global.HelpContext = topic; }
  ~HelpScope() { Global.HelpContext = saved_; }
  HelpScope(const HelpScope&) = delete;
  HelpScope& operator=(const HelpScope&) = delete;

 private:
  int saved_;
};

}  // namespace dialogs
