// The one orderly end of the program and the restart file.
#pragma once
#include <string>

namespace exec {

[[noreturn]] void ExitProgram(const std::string& message, bool writeRestart,
                              bool writeEmptyBatch, bool clearScreen);
// Restores the menu path, keys-list state, history and variables; deletes the file.
void ReadRestartFile();

}  // namespace exec
