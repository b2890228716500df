// Program state as a new process has it, for tests to start from.
#pragma once
#include <functional>

#include "menus/menufile.h"

namespace testsupport {

// The headless platform on (screen, keys and clock reset), the hooks of the layers
// set, the window stack empty and the colours the defaults of a fresh setup.
void ResetScreen();

// Every setting as the built-in fresh setup record has it, under DOS 5.00.
void FreshSetup();

// A new process's run state on the main menu "MAIN": the menu window open, the run
// and menu globals afresh, no process started yet.
void NewRunOnMainMenu();

// No level open: level 0, and every level's menu name, highlighted selection and
// password empty.
void ClearMenuPath();

// A test's change to the menu of the current level or to the keys, made through the
// menu path as an edit is (the stamps stay).
void EditMenu(const std::function<void(menus::Menu&)>& edit);
void EditKeys(const std::function<void(menus::Menu&)>& edit);

}  // namespace testsupport
