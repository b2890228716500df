// Programmable keys Alt-A..Alt-Z.
#pragma once
#include <string>

namespace menus {

inline std::string KeyLabels[27];   // 1..26
inline std::string KeyActions[27];  // 1..26
inline int KeyLabelWidth = 0;
inline bool KeysListShown = false;
inline int KeysListSelection = 1;

void ShowKeysList(int selection);
void RunProgrammableKey(const std::string& scanCode);

}  // namespace menus
