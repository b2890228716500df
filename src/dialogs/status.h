// The status line on row 25: clock, date, insert/overwrite, lock keys, help hint.
#pragma once
#include <string>

namespace dialogs {

// Help topic for F1; -1 = F1 is an ordinary key.
inline int HelpContext = -1;
// Bottom line colour of the last full redraw; 0 forces a full redraw.
inline int StatusColourDrawn = 0;
// Set by the field editor while it runs, and its mode.
inline bool EditorActive = false;
inline bool OverwriteMode = false;

void UpdateStatusLine();
// Makes StatusKeyHook the keyboard's status hook.
void InstallStatusLine();
void StatusKeyHook(std::string& key);

}  // namespace dialogs
