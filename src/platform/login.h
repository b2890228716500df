// Quadrant as the menu of a login: how it was started, the account's real shell,
// and the system log.
#pragma once
#include <string>
#include <vector>

namespace platform {

// True when the program was started as a login shell (argv[0] begins with "-").
bool StartedAsLoginShell();

// Makes SHELL name a shell that is not this program: a login menu whose SHELL is
// itself would start a second menu where a shell was asked for. Keeps a SHELL that
// is another program; else the account's shell from the password database when
// that is not this program either; else /bin/sh.
void UseRealShell();

// The account's name and the terminal of standard input ("?" when unknown), host text.
std::string LoginUserName();
std::string TerminalName();

// One line to the system log (facility authpriv, tag "quadrant"), host text.
// The headless platform keeps the lines instead (HeadlessLogLines).
void LogLine(const std::string& line);
std::vector<std::string>& HeadlessLogLines();

}  // namespace platform
