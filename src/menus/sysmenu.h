// The system menu: the one-line bar behind "/".
#pragma once

namespace menus {

// Opened by the main loop once the system password was given; returns when the
// user is back on the menu (Run, Exit and Quit end the program instead).
void SystemMenu();

}  // namespace menus
