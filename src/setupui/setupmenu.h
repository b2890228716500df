// The setup editor behind the system menu's "Setup": the setup menu bar, the
// directories list and the question whether to keep the changes.
#pragma once
#include <string>

namespace setupui {

// Sets the hooks through which the layers below reach this one (common/hooks.h).
void InstallHooks();

// discarded: true when the user changed something and declined to save it, so that
// the values from before were put back; the screen must then be built again,
// because colours that were tried out may still show. False otherwise.
void SetupMenu(bool& discarded);

// A bordered list window at row 3 + rowOffset, column column, count + 2 rows by
// width + 4 columns, in the pop-up colours, its items laid out inside; the caller
// runs it with ChoiceMenuRun and closes it with ChoiceLevelPop and CloseWindow.
void PopupList(const std::string* items, int rowOffset, int column, const std::string& title,
               int count, int width);

inline constexpr int SetupEntryCount = 8;
inline constexpr int SetupColorsEntry = 2;
// Setup bar entry n (1..8) as it reads now (RamCopy and Entry show their state)
// and its description line.
std::string SetupEntryText(int n);
std::string SetupEntryDescription(int n);
// Fills the shared menu-bar array and begins the setup bar in the current window
// with entry item highlighted.
void BeginSetupBar(int item);

// A user with a personal setup may not change what only the system administrator
// may (the system files directory, the files name, the creator password): the
// text of that refusal, and message 501 with it.
std::string PersonalSetupRefusal(const std::string& what);
void RefuseToPersonalSetup(const std::string& what);

inline constexpr int DirectoryCount = 5;
// Directories list entry n (1..5).
std::string DirectoryEntryText(int n);
// Asks for the value behind directories entry n, with its checks.
void AskDirectory(int n);

}  // namespace setupui
