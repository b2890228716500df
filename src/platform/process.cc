#include "platform/process.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/cp437.h"
#include "common/text.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/tty.h"

namespace platform {

namespace {
std::vector<std::string> Args;
}

void SetCommandLine(int argc, char** argv) {
  Args.clear();
  for (int i = 1; i < argc; ++i) Args.emplace_back(argv[i]);
}

std::string CommandTail() {
  std::string tail;
  for (size_t i = 0; i < Args.size(); ++i) {
    if (i) tail += ' ';
    tail += common::Utf8ToCp437(Args[i]);
  }
  return tail;
}

std::string GetEnv(const std::string& name) {
  const char* v = std::getenv(common::Cp437ToUtf8(name).c_str());
  if (!v && name == "COMSPEC") return "/bin/sh";
  if (!v) return {};
  std::string value = v;
  if (name == "PATH") {
    // Asked on every run (OnPath): the mapping is kept until PATH or the drives change.
    static std::string cachedValue, cachedList;
    static unsigned cachedDrives = ~0u;
    if (value == cachedValue && cachedDrives == DriveTableVersion()) return cachedList;
    // A DOS list: ";" between DOS paths of mapped drives; the rest is dropped.
    std::string list;
    size_t start = 0;
    while (start <= value.size()) {
      size_t end = value.find(':', start);
      if (end == std::string::npos) end = value.size();
      std::string dos;
      // A directory whose name holds ";" cannot stand in the list: it would read
      // as two entries.
      if (end > start && DosPathOf(value.substr(start, end - start), dos) &&
          dos.find(';') == std::string::npos) {
        if (!list.empty()) list += ';';
        list += dos;
      }
      start = end + 1;
    }
    cachedValue = value;
    cachedDrives = DriveTableVersion();
    cachedList = list;
    return list;
  }
  if (name == "COMSPEC" && value.empty()) return "/bin/sh";
  if (name == "HOME") {
    std::string dos;
    return DosPathOf(value, dos) ? dos : std::string();
  }
  return common::Utf8ToCp437(value);
}

std::string HostName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return {};
  std::string text = common::Utf8ToCp437(name);
  for (char& c : text)
    if (static_cast<unsigned char>(c) <= ' ') c = '_';  // one word
  return text;
}

int ProcessId() { return static_cast<int>(getpid()); }

namespace {

// The state letter and field 22 (the start time in clock ticks since boot) of
// /proc/PID/stat; false where there is no such file.
bool ReadProcessStat(int pid, char& state, std::string& stamp) {
  std::string stat;
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  if (!in || !std::getline(in, stat)) return false;
  size_t at = stat.rfind(')');  // the name may hold blanks and parentheses
  if (at == std::string::npos) return false;
  std::istringstream fields(stat.substr(at + 1));
  std::string field;
  for (int n = 3; n <= 22 && fields >> field; ++n) {
    if (n == 3) state = field.empty() ? '?' : field[0];
    if (n == 22) stamp = field;
  }
  return !stamp.empty();
}

}  // namespace

std::string ProcessStamp(int pid) {
  char state = 0;
  std::string stamp;
  return ReadProcessStat(pid, state, stamp) ? stamp : std::string();
}

bool ProcessAlive(int pid, const std::string& stamp) {
  if (pid <= 0) return false;
  if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return false;
  char state = 0;
  std::string now;
  if (!ReadProcessStat(pid, state, now)) return true;  // cannot tell: alive
  // A zombie has ended; only its parent has not looked yet.
  if (state == 'Z' || state == 'X') return false;
  return stamp.empty() || now == stamp;
}

void EndProcess(int status) {
  if (headless::Enabled()) throw headless::ProcessEnded{status};
  // An end a signal asked for ends by that signal, for the caller to see.
  if (int sig = tty::EndingSignal()) tty::EndBySignal(sig);
  StopConsole();
  std::exit(status);
}

}  // namespace platform
