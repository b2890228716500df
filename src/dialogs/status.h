// The status line on row 25: clock, date, insert/overwrite, lock keys, help hint.
#pragma once
#include <string>

namespace dialogs {

// What the status line shows now, so that each part is redrawn only when it changes.
struct StatusShown {
  int indicatorColour = 0;
  int month = -1, day = -1, year = -1;
  std::string timeText;
  bool editorActive = false;
  int mode = -1;  // 0 insert, 1 overwrite, -1 nothing shown
  int shiftFlags = -1;
};

// The next UpdateStatusLine draws the whole line (after the screen was cleared).
void ForceStatusRedraw();
void UpdateStatusLine();
// Makes StatusKeyHook the keyboard's status hook.
void InstallStatusLine();
void StatusKeyHook(std::string& key);

}  // namespace dialogs
