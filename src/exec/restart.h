// The one orderly end of the program and the restart file.
#pragma once
#include <string>

#include "common/hooks.h"

namespace exec {

// Longest values taken from a restart file; anything longer is damage.
inline constexpr int RestartValueLimit = 8192;
inline constexpr int RestartNameLimit = 80;

// Sessions. Every run of the program in the sh dialect is a session with a tag of
// its own in the names of its command batch and restart file, so that sessions
// sharing a TempBase (one user in two terminals, two hosts sharing a home) never
// share a file. The re-invoking line of an exit-mode run carries the tag and a
// secret in SessionVariable; the restart file holds the secret too, and a start
// takes a restart file only when the secret it was handed matches. A fresh start,
// or a start without the variable, begins a new session. The DOS dialect has one
// session and the plain names.
inline constexpr const char* SessionVariable = "QUADRANT_SESSION";
inline constexpr int SessionTagDigits = 12, SessionSecretDigits = 16;

// Takes over the session named in SessionVariable (reentry) or begins a new one,
// and removes the variable, so that no child inherits it.
void StartSession(bool reentry);
// The value for SessionVariable on the re-invoking line.
std::string SessionValue();
// TempBase with the session's tag: the name of the batch and restart file.
std::string SessionBase();

// Writes the restart file (when asked), empties the command batch (when asked),
// goes to the batch directory, clears the screen, prints the message and ends.
// An exit-mode run (BatchToRun set, batch not emptied) ends by handing the
// process over to the command processor on the batch.
[[noreturn]] void ExitProgram(const std::string& message, const common::ExitOptions& options);

// BatchDir + TempBase + ".RST".
std::string RestartFilePath();
// The restart file's text from the current state (CP437, CR LF).
std::string RestartFileText();
// Writes the restart file; a file that may not be written is reported (message
// 906) and false returned.
bool WriteRestartFile();
// Restores the state from a restart file's text; damaged parts are skipped.
void ParseRestartFile(const std::string& text);
// Restores the menu path, keys-list state, history and variables, and deletes the
// file. False, changing nothing, when there is no file or it is another session's.
bool ReadRestartFile();

}  // namespace exec
