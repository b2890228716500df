// The menu properties form: title, password and selection ID type of a menu.
#pragma once
#include <string>

namespace maint {

// result: -1 abandoned, 0 accepted and changed (password, idType and title rewritten),
// 1 accepted unchanged. newMenu: -1 while the menu is being created, else 0.
void EditMenuProperties(const std::string& menuName, std::string& password, int& idType,
                        std::string& title, int& result, int newMenu);

}  // namespace maint
