// Programmable keys Alt-A..Alt-Z.
#pragma once
#include <string>

namespace menus {

// Whether the keys list is shown and its highlighted key (1..26, else 1), as a
// restart file brings them back.
void SetKeysListState(bool shown, int selection);
// Reads the keys file once per run: 0 when the keys are available (or were already
// loaded), else the LoadMenuFile result of this first attempt (message 901 shown and
// an empty keys file created in the first menu directory).
int LoadKeys();
// The next LoadKeys reads the keys file again (it changed on disk).
void ReadKeysAgain();
void ShowKeysList(int selection);
void RunProgrammableKey(const std::string& scanCode);

}  // namespace menus
