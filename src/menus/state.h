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
  std::string KeyLabels[27];  // 1..26
  std::string KeyActions[27];  // 1..26
  int KeyLabelWidth = 0;
  bool KeysLoaded = false;
  bool KeysListShown = false;
  int KeysListSelection = 1;
  std::string SelectionDescriptions[MaxSelections + 1];
  std::string SelectionCommands[MaxSelections + 1];
  int SelectionCount = 0;
  std::string MenuTitle;
  int IdType = 0;
  std::string MenuPassword;
  int DescriptionWidth = 0;
  int MenuLevel = 0;
  std::string MenuNames[MaxLevels + 1];
  int LevelSelection[MaxLevels + 1];
  std::string LevelPassword[MaxLevels + 1];  // 0..10
  // The password of the current level, replaced by a selection's own password once
  // that is entered; the level a selection opens gets it. Emptied after each run.
  std::string PasswordInForce;
  bool MenuShown = false;
  // What the last load of the current menu and of the keys file read.
  FileStamp MenuStamp;
  FileStamp KeysStamp;
};
inline Globals Global;

inline std::string (&KeyLabels)[27] = Global.KeyLabels;
inline std::string (&KeyActions)[27] = Global.KeyActions;
inline int& KeyLabelWidth = Global.KeyLabelWidth;
inline bool& KeysLoaded = Global.KeysLoaded;
inline bool& KeysListShown = Global.KeysListShown;
inline int& KeysListSelection = Global.KeysListSelection;
inline std::string (&SelectionDescriptions)[MaxSelections + 1] = Global.SelectionDescriptions;
inline std::string (&SelectionCommands)[MaxSelections + 1] = Global.SelectionCommands;
inline int& SelectionCount = Global.SelectionCount;
inline std::string& MenuTitle = Global.MenuTitle;
inline int& IdType = Global.IdType;
inline std::string& MenuPassword = Global.MenuPassword;
inline int& DescriptionWidth = Global.DescriptionWidth;
inline int& MenuLevel = Global.MenuLevel;
inline std::string (&MenuNames)[MaxLevels + 1] = Global.MenuNames;
inline int (&LevelSelection)[MaxLevels + 1] = Global.LevelSelection;
inline std::string (&LevelPassword)[MaxLevels + 1] = Global.LevelPassword;
inline std::string& PasswordInForce = Global.PasswordInForce;
inline bool& MenuShown = Global.MenuShown;
inline FileStamp& MenuStamp = Global.MenuStamp;
inline FileStamp& KeysStamp = Global.KeysStamp;

}  // namespace menus
