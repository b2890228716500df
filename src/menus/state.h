// Every mutable global of the subsystem in one struct, so that a new process or a
// test starts them all afresh with one assignment (menus::Global = {}); the names
// the code uses refer to its members.
#pragma once
#include <string>

#include "menus/keys.h"
#include "menus/menufile.h"
#include "menus/menupath.h"
#include "menus/navigation.h"

namespace menus {

struct Globals {
  MenuPath Path;
  bool KeysLoaded = false;
  bool MenuShown = false;
};
inline Globals Global;

inline MenuPath& Path = Global.Path;
inline bool& KeysLoaded = Global.KeysLoaded;
inline bool& MenuShown = Global.MenuShown;

}  // namespace menus
