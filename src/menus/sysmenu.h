// The system menu: the one-line bar behind "/".
#pragma once

namespace menus {

// Opened by the main loop once the system password was given; returns when the
// user is back on the menu (Run, Exit and Quit end the program instead).
void SystemMenu();

// The system window over the top of the menu window, as the system menu's bar and
// the setup bar stand in it.
void OpenSystemWindow();

}  // namespace menus
