// Moving through the menu path and drawing the current menu.
#pragma once
#include <string>

namespace menus {

void ShowMenu(const std::string& name);
void DrawMenu();
void ShowMenuTitle(const std::string& title);

}  // namespace menus
