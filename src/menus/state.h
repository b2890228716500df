// Every mutable global of the subsystem in one struct, so that a new process or a
// test starts them all afresh with one assignment (menus::Global = {}); the names
// the code uses refer to its members.
#pragma once
#include <string>

#include "menus/keys.h"
#include "menus/menufile.h"
#include "menus/navigation.h"

namespace menus {

struct Globals {
  // The programmable keys: labels and actions 1..26.
  Menu KeyTable = EmptyKeyTable();
  bool KeysLoaded = false;
  bool KeysListShown = false;
  int KeysListSelection = 1;
  // The menu of the current level, as loaded and as maintenance changes it.
  Menu MenuTable;
  int MenuLevel = 0;
  std::string MenuNames[MaxLevels + 1];
  int LevelSelection[MaxLevels + 1];
  std::string LevelPassword[MaxLevels + 1];  // 0..10
  // The password of the current level, replaced by a selection's own password once
  // that is entered; the level a selection opens gets it. Emptied after each run.
  std::string PasswordInForce;
  bool MenuShown = false;
};
inline Globals Global;

inline Menu& KeyTable = Global.KeyTable;
inline bool& KeysLoaded = Global.KeysLoaded;
inline bool& KeysListShown = Global.KeysListShown;
inline int& KeysListSelection = Global.KeysListSelection;
inline Menu& MenuTable = Global.MenuTable;
inline int& MenuLevel = Global.MenuLevel;
inline std::string (&MenuNames)[MaxLevels + 1] = Global.MenuNames;
inline int (&LevelSelection)[MaxLevels + 1] = Global.LevelSelection;
inline std::string (&LevelPassword)[MaxLevels + 1] = Global.LevelPassword;
inline std::string& PasswordInForce = Global.PasswordInForce;
inline bool& MenuShown = Global.MenuShown;

}  // namespace menus
