// Moving through the menu path and drawing the current menu.
#pragma once
#include <string>

namespace menus {

// The full-screen window the menus are drawn in, with the choice level of their
// colours.
void OpenMenuWindow();
void ShowMenu(const std::string& name);
// The next ShowMenu reads its menu's file again, also for the menu shown (its file
// changed on disk).
void ReadMenuAgain();
void DrawMenu();
void ShowMenuTitle(const std::string& title);

}  // namespace menus
