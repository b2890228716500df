// Start-up, command line and the main key loop.
#pragma once
#include <string>

namespace startup {

// The /K key text as keys: "@" + letter is Alt+letter, "@@" a single "@".
std::string TranslateKeys(const std::string& text);

// Classifies the words of the command tail (CP437): /I, /K keys, /M caller, the
// restart marker, a menu name; "?" or another "/" word prints the help and ends.
void ParseCommandLine(const std::string& commandTail);

// Every hook through which a layer calls the ones above it (common/hooks.h), set as
// the program runs with them; the tests set them the same way.
void InstallAllHooks();

// The whole program: start-up, then the main loop. Never returns.
[[noreturn]] void Run();

// Every mutable global of the subsystem in one struct, so that a new process or a
// test starts them all afresh with one assignment (startup::Global = {}); the names
// the code uses refer to its members.
struct Globals {
  std::string StartMenu;
  bool InitRequested = false;
  bool RestartRequested = false;
  std::string AltScanCodes;  // 26 scan codes of A..Z
  int ChosenItem = 0;
  int KeyCode = 255;
};
inline Globals Global;

inline std::string& StartMenu = Global.StartMenu;
inline bool& InitRequested = Global.InitRequested;
inline bool& RestartRequested = Global.RestartRequested;
inline std::string& AltScanCodes = Global.AltScanCodes;
inline int& ChosenItem = Global.ChosenItem;
inline int& KeyCode = Global.KeyCode;

}  // namespace startup
