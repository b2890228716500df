// The system menu's Add, Update, Delete, Copy, Transfer and Menu entries.
#pragma once
#include <string>

#include "menus/menufile.h"

namespace maint {

// Commands of MaintainSelections.
inline constexpr int CommandAdd = 1;
inline constexpr int CommandUpdate = 2;
inline constexpr int CommandDelete = 3;
inline constexpr int CommandCopy = 4;
inline constexpr int CommandTransfer = 5;
inline constexpr int CommandMenu = 6;

// Placements of ChoosePlacement and InsertSelection.
inline constexpr int PlaceAbandoned = 0;
inline constexpr int PlaceAfter = 1;
inline constexpr int PlaceBefore = 2;
inline constexpr int PlaceReplace = 3;

// A sub-menu's file that DeleteSelectionDialog was asked to delete stays.
inline constexpr int MessageCannotDelete = 423;

// Sets the hooks through which the layers below reach this one (common/hooks.h).
void InstallHooks();

// stay: -1 on return keeps the system menu open; 0 means it was closed.
void MaintainSelections(int command, int& stay);

// mode 1 deleting a selection, 2 the sub-menu of a selection about to be replaced,
// 3 the previous sub-menu of a selection being edited. result: mode 1 gives 1
// (delete; the sub-menu file is gone already), 2 (the selection only) or 0; modes 2
// and 3 give 1 (deleted or missing), 2 (kept) or 0 (abandoned).
void DeleteSelectionDialog(int mode, int& result, const std::string& name);

// After / Before (choices 2) or After / Before / Replace (choices 3) in the current
// window; placement 0 when given up. An empty menu takes After without a question.
void ChoosePlacement(const std::string& verb, int& placement, int choices);
// Puts an entry into the menu (1..count) at position (the highlighted one, left on
// the new entry); Replace overwrites it, After and Before move the rest up.
void InsertSelection(menus::Menu& menu, const std::string& description, const std::string& packed,
                     int placement, int& position);
// True when a selection may be placed; otherwise message 452, 401 or 402 was shown.
bool CheckRoom(int placement, int idType, int count, const std::string& verb);
// The user walks the menus to the target of a copy or transfer and types "/":
// result 0; -1 on F10 or a password given up on the way.
void LocateTarget(const std::string& verb, int& result);

}  // namespace maint
