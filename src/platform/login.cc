#include "platform/login.h"

#include <fstream>

#include <stdlib.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include "platform/hostprocess.h"
#include "platform/process.h"

namespace platform {

namespace {

// Same file as the running program: SHELL may name a link to it (bin/menu).
bool IsThisProgram(const std::string& path) {
  if (path.empty()) return false;
  struct stat shell {}, self {};
  if (stat(path.c_str(), &shell) != 0 || stat("/proc/self/exe", &self) != 0) return false;
  return shell.st_dev == self.st_dev && shell.st_ino == self.st_ino;
}

// The account's entry in the password file: the program is linked statically,
// where the C library's lookup would need the shared libraries of its own release.
bool AccountEntry(std::string& name, std::string& shell) {
  std::ifstream in("/etc/passwd");
  const std::string uid = std::to_string(getuid());
  std::string line;
  while (std::getline(in, line)) {
    std::string fields[7];
    size_t start = 0;
    int n = 0;
    for (; n < 7; ++n) {
      size_t end = line.find(':', start);
      fields[n] = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (end == std::string::npos) break;
      start = end + 1;
    }
    if (n == 6 && fields[2] == uid) {
      name = fields[0];
      shell = fields[6];
      return true;
    }
  }
  return false;
}

std::string AccountShell() {
  std::string name, shell;
  return AccountEntry(name, shell) ? shell : "";
}

}  // namespace

bool StartedAsLoginShell() { return !ProgramName().empty() && ProgramName()[0] == '-'; }

void UseRealShell() {
  const char* current = getenv("SHELL");
  if (current && *current && !IsThisProgram(current)) return;
  std::string shell = AccountShell();
  if (shell.empty() || IsThisProgram(shell) || access(shell.c_str(), X_OK) != 0) shell = "/bin/sh";
  setenv("SHELL", shell.c_str(), 1);
}

std::string LoginUserName() {
  std::string name, shell;
  if (AccountEntry(name, shell) && !name.empty()) return name;
  return std::to_string(getuid());
}

std::string TerminalName() {
  const char* name = ttyname(0);
  return name ? name : "?";
}

void SystemLogLine(const std::string& line) {
  openlog("quadrant", LOG_PID, LOG_AUTHPRIV);
  syslog(LOG_AUTHPRIV | LOG_INFO, "%s", line.c_str());
  closelog();
}

}  // namespace platform
