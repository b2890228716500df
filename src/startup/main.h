// Start-up, command line and the main key loop.
#pragma once
#include <string>

namespace startup {

inline std::string StartMenu;
inline bool InitRequested = false;
inline bool RestartRequested = false;
inline std::string AltScanCodes;  // 26 scan codes of A..Z
inline int ChosenItem = 0;
inline int KeyCode = 255;

// The /K key text as keys: "@" + letter is Alt+letter, "@@" a single "@".
std::string TranslateKeys(const std::string& text);

// Classifies the words of the command tail (CP437): /I, /K keys, /M caller, the
// restart marker, a menu name; "?" or another "/" word prints the help and ends.
void ParseCommandLine(const std::string& commandTail);

// The whole program: start-up, then the main loop. Never returns.
[[noreturn]] void Run();

}  // namespace startup
