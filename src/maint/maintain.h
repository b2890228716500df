// The system menu's Add, Update, Delete, Copy, Transfer and Menu entries.
#pragma once
#include <string>

namespace maint {

// Commands of MaintainSelections.
inline constexpr int CommandAdd = 1;
inline constexpr int CommandUpdate = 2;
inline constexpr int CommandDelete = 3;
inline constexpr int CommandCopy = 4;
inline constexpr int CommandTransfer = 5;
inline constexpr int CommandMenu = 6;

// Sets the hooks through which the layers below reach this one (common/hooks.h).
void InstallHooks();

// stay: -1 on return keeps the system menu open; 0 means it was closed.
void MaintainSelections(int command, int& stay);

// mode 1 deleting a selection, 2 the sub-menu of a selection about to be replaced,
// 3 the previous sub-menu of a selection being edited. result: mode 1 gives 1
// (delete; the sub-menu file is gone already), 2 (the selection only) or 0; modes 2
// and 3 give 1 (deleted or missing), 2 (kept) or 0 (abandoned).
void DeleteSelectionDialog(int mode, int& result, const std::string& name);

}  // namespace maint
