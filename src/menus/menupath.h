// The menu path: the levels from the main menu down to the menu shown, each with its
// menu's name, highlighted selection and password; the menu of the current level,
// the programmable keys and whether their list is shown; the password in force.
#pragma once
#include <string>

#include "menus/menufile.h"

namespace menus {

struct MenuPath {
  int level = 0;  // 0: no menu opened yet
  std::string names[MaxLevels + 1];
  int selections[MaxLevels + 1] = {};
  std::string passwords[MaxLevels + 1];
  // The password of the current level, replaced by a selection's own password once
  // that is entered; the level a selection opens gets it. Emptied after each run.
  std::string passwordInForce;
  Menu menu;                    // of the current level, as loaded and as maintenance changes it
  Menu keys = EmptyKeyTable();  // labels and actions 1..26
  bool keysShown = false;
  int keysSelection = 1;

  // The current level as an index that exists.
  int Depth() const;
  // The current level's highlighted selection (0 when its first one went away).
  int& Highlight();
  // The highlighted selection as an entry that exists (a highlight of 0 is the first).
  int Position();
  // What the user sees and works on: the keys while their list is shown, else the menu.
  Menu& Shown() { return keysShown ? keys : menu; }
  // The highlighted entry of what is shown.
  int ShownEntry() { return keysShown ? keysSelection : Position(); }

  // One level deeper with its name, highlighted selection and password; false,
  // changing nothing, when the path is at its deepest.
  bool Push(const std::string& name, int selection, const std::string& password);
  // Back to the level above (none below level 0).
  void Pop() {
    if (level > 0) --level;
  }
  // No level open (level 0).
  void Clear() { level = 0; }
};

}  // namespace menus
