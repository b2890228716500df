// Every mutable global of the subsystem in one struct, so that a new process or a
// test starts them all afresh with one assignment (setupui::Global = {}); the names
// the code uses refer to its members.
#pragma once
#include <string>

#include "setupui/colors.h"
#include "setupui/passwords.h"
#include "setupui/setupmenu.h"

namespace setupui {

struct Globals {
  // The chart's attribute cells, built on first use and kept for the run.
  std::string ChartAttributeText;
  // The setup bar entry and colour category last chosen: a rebuilt screen opens
  // the dialogues again where they were.
  int SetupItem = 1;
  int CategoryItem = 1;
};
inline Globals Global;

inline std::string& ChartAttributeText = Global.ChartAttributeText;
inline int& SetupItem = Global.SetupItem;
inline int& CategoryItem = Global.CategoryItem;

}  // namespace setupui
