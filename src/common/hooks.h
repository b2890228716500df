// Every call that runs upward through the layers. A folder calls only folders below
// it; where a lower one must reach a higher one, it calls a hook here, and the
// owner above sets it. A hook that is not set does the harmless thing its line says.
#pragma once
#include <string>

namespace common {

// Set by startup (the orderly end through exec::ExitProgram); called by the
// terminal backend on a hang-up, end of input or SIGTERM. Not set: exit 0.
inline void (*HangupHandler)() = nullptr;
// Set by startup; asked by the terminal backend while the terminal is too small:
// true when Esc, then Y may end the program (quitting asks no password). Not set: no.
inline bool (*LeaveAllowed)() = nullptr;
// Set by dialogs (the status line, InstallStatusLine); called by the keyboard wait on
// every poll with the key just read ("" when none), may replace it. Not set: nothing.
inline void (*StatusHook)(std::string& key) = nullptr;
// Set by the help viewer; called by the status line on F1. Not set: F1 is a key.
inline void (*HelpViewer)(int topic) = nullptr;
// Set by the picker; called by the value prompt for a wildcard file name. Not set:
// such a name is refused as it stands.
inline void (*FilePicker)(std::string& result, const std::string& pattern, bool menuMode,
                          int& status, const std::string& title) = nullptr;
// Set by exec (exec::InstallHooks): parameter, variable, macro and environment
// substitution, for menu titles and choice-list items. Not set: the text as it is.
inline std::string (*SubstituteHook)(const std::string& text, bool withEnvironment) = nullptr;
// Set by exec: the environment pass (%NAME%) for entered values. Not set: as it is.
inline std::string (*ExpandEnvironmentHook)(const std::string& text) = nullptr;
// Set by exec: runs a packed selection (a programmable key's action). Not set: nothing.
inline void (*RunSelectionHook)(const std::string& packedSelection) = nullptr;
// Set by exec: the batch commands of the system menu's Run (exitEntry false) or Exit
// entry in the active dialect. Not set: "" (the entry runs nothing).
inline std::string (*SystemCommandsHook)(bool exitEntry) = nullptr;
// How the program ends: what it leaves for the next start and the screen it leaves.
struct ExitOptions {
  bool writeRestart = false;  // the restart file, for the re-entry after a run
  bool emptyBatch = false;    // no commands left to run (the session's batch goes)
  bool clearScreen = false;   // the terminal left blank
};
// Quitting: nothing left to run and a clear screen.
inline constexpr ExitOptions QuitOptions{.emptyBatch = true, .clearScreen = true};
// Set by exec: the one orderly end (navigation's last fallback). Not set: exit 1.
inline void (*ExitProgramHook)(const std::string& message, const ExitOptions& options) = nullptr;

// Set by maint (maint::InstallHooks): the system menu's entries Add..Menu (1..6);
// stay -1 keeps the system menu open, 0 means the entry closed it. Not set: stay 0.
inline void (*MaintainSelectionsHook)(int command, int& stay) = nullptr;
// Set by setupui: the setup menu; rebuild true when the whole screen must be built
// again. Not set: nothing changes.
inline void (*SetupMenuHook)(bool& rebuild) = nullptr;
// Set by startup (startup::InstallHooks): saves the setup record into the program
// file and the setup file; a failure is told by the save. Not set: nothing is saved.
inline void (*SaveSetupHook)() = nullptr;

}  // namespace common
