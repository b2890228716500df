// What a session file's owner record needs on Windows: the host, the process and
// when it started, whether it still runs, and this user's files of a directory.
#include "platform/win/system.h"

#include <cstdint>

#include "common/cp437.h"
#include "platform/dos.h"
#include "platform/process.h"
#include "platform/win/wintext.h"

namespace platform {

std::string HostName() {
  wchar_t name[256];
  DWORD size = 256;
  if (!GetComputerNameExW(ComputerNameDnsHostname, name, &size)) return "";
  return common::Utf8ToCp437(win::Utf8(name));
}

int ProcessId() { return static_cast<int>(GetCurrentProcessId()); }

// Windows has no /proc; the stale-file rule asks ProcessAlive instead.
bool ReadProcessInfo(int, ProcessInfo&) { return false; }

std::string ProcessStamp(int pid) {
  HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (!h) return "";
  FILETIME created, exited, kernel, user;
  std::string stamp;
  if (GetProcessTimes(h, &created, &exited, &kernel, &user))
    stamp = std::to_string((static_cast<uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime);
  CloseHandle(h);
  return stamp;
}

bool ProcessAlive(int pid, const std::string& stamp) {
  HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (!h) return GetLastError() != ERROR_INVALID_PARAMETER;  // denied: someone's, alive
  DWORD code = 0;
  const bool running = GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
  CloseHandle(h);
  if (!running) return false;
  const std::string now = ProcessStamp(pid);
  return stamp.empty() || now.empty() || now == stamp;
}

// Exit mode hands over to MENU.BAT: no watcher is left behind to send away.
void EndWatcher() {}

int ListOwnFiles(const std::string& dosDir, const std::string& prefix, std::vector<OwnFile>& files) {
  files.clear();
  std::string host;
  int status = HostPath(dosDir, host);
  if (status != 0) return status;
  if (!host.empty() && host.back() != '\\' && host.back() != '/') host += '\\';
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW(win::Wide(host + common::Cp437ToUtf8(prefix) + "*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return 0;  // no such file: an empty list
  FILETIME nowFt;
  GetSystemTimeAsFileTime(&nowFt);
  auto ticks = [](const FILETIME& t) {
    return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  const uint64_t now = ticks(nowFt);
  // The per-user directory (U:) is the user's own; a file there counts as theirs.
  do {
    if (fd.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
    const uint64_t written = ticks(fd.ftLastWriteTime);
    const int64_t age = now > written ? static_cast<int64_t>((now - written) / 10000000) : 0;
    files.push_back({common::Utf8ToCp437(win::Utf8(fd.cFileName)), age});
  } while (FindNextFileW(h, &fd));
  FindClose(h);
  return 0;
}

}  // namespace platform
