// The one orderly end of the program and the restart file.
#pragma once
#include <string>

namespace exec {

// Longest values taken from a restart file; anything longer is damage.
inline constexpr int RestartValueLimit = 8192;
inline constexpr int RestartNameLimit = 80;

// Writes the restart file (when asked), empties the command batch (when asked),
// goes to the batch directory, clears the screen, prints the message and ends.
// An exit-mode run (BatchToRun set, batch not emptied) ends by handing the
// process over to the command processor on the batch.
[[noreturn]] void ExitProgram(const std::string& message, bool writeRestart, bool writeEmptyBatch,
                              bool clearScreen);

// BatchDir + TempBase + ".RST".
std::string RestartFilePath();
// The restart file's text from the current state (CP437, CR LF).
std::string RestartFileText();
// Writes the restart file; a file that may not be written is reported (message
// 906) and false returned.
bool WriteRestartFile();
// Restores the state from a restart file's text; damaged parts are skipped.
void ParseRestartFile(const std::string& text);
// Restores the menu path, keys-list state, history and variables; deletes the file.
void ReadRestartFile();

}  // namespace exec
