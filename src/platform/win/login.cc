// A login menu is a POSIX matter (a login shell, ssh's ForceCommand): on Windows
// the program is never one. The run log goes to the headless platform's list in
// tests and, on Windows, to the debugger's output, where a tool like DebugView
// shows it (Windows has no syslog).
#include "platform/login.h"

#include "platform/win/system.h"

#include "platform/hostprocess.h"
#include "platform/win/wintext.h"

namespace platform {

bool StartedAsLoginShell() { return false; }

void UseRealShell() {}

std::string LoginUserName() {
  wchar_t name[256];
  DWORD size = 256;
  return GetUserNameW(name, &size) ? win::Utf8(name) : std::string("?");
}

std::string TerminalName() { return "console"; }

void SystemLogLine(const std::string& line) {
  OutputDebugStringW(win::Wide("quadrant: " + line + "\n").c_str());
}

}  // namespace platform
