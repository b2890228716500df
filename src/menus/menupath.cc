#include "menus/menupath.h"

#include <algorithm>

namespace menus {

int MenuPath::Depth() const { return std::clamp(level, 0, MaxLevels); }

int& MenuPath::Highlight() { return selections[Depth()]; }

int MenuPath::Position() { return std::clamp(Highlight(), 1, std::max(menu.count, 1)); }

bool MenuPath::Push(const std::string& name, int selection, const std::string& password) {
  if (level < 0) level = 0;
  if (level >= MaxLevels) return false;
  ++level;
  names[level] = name;
  selections[level] = selection;
  passwords[level] = password;
  return true;
}

}  // namespace menus
