/*
 * Answers questions about the running program and other processes of the host, and ends the
 * program. Environment values and the host name cross from UTF-8 to CP437 here, so callers see
 * only the program's own text form. ProcessStamp and ProcessAlive both rest on ReadProcessInfo,
 * which reads /proc; a pid and its stamp together name one process even after the number is
 * reused.
 */
#include "platform/process.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/cp437.h"
#include "common/text.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/hostprocess.h"
#include "platform/tty.h"

namespace platform {

void SetCommandLine(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  // An empty argument vector is legal for exec, so argv[0] is checked before use and the name
  // becomes "".
  SetArguments(argc > 0 && argv[0] ? argv[0] : "", std::move(args));
}

std::string GetEnv(const std::string& name) {
  const char* v = std::getenv(common::Cp437ToUtf8(name).c_str());
  if (!v && name == "COMSPEC") return "/bin/sh";
  if (!v) return {};
  std::string value = v;
  // A DOS list of the directories on mapped drives.
  if (name == "PATH") return DosPathList(value, ':', false);
  if (name == "COMSPEC" && value.empty()) return "/bin/sh";
  if (name == "HOME") {
    std::string dos;
    // A HOME that DosPathOf cannot express reads as empty, the same as unset.
    return DosPathOf(value, dos) ? dos : std::string();
  }
  return common::Utf8ToCp437(value);
}

std::string HostName() {
  char name[256] = {};
  // One byte is held back so that a name cut to fit still ends in the zero from the initialiser.
  if (gethostname(name, sizeof name - 1) != 0) return {};
  std::string text = common::Utf8ToCp437(name);
  for (char& c : text)
    if (static_cast<unsigned char>(c) <= ' ') c = '_';  // one word
  return text;
}

int ProcessId() { return static_cast<int>(getpid()); }

// Async-signal-safe (the terminal's signal handlers use it): no allocation.
bool ReadProcessInfo(int pid, ProcessInfo& info) {
  if (pid <= 0) return false;
  char path[32] = "/proc/";
  char digits[12];
  int count = 0;
  // Digits come out lowest first, so pid 407 is stored as 7, 0, 4 and copied backwards into the
  // path.
  for (unsigned value = static_cast<unsigned>(pid); count == 0 || value; value /= 10)
    digits[count++] = static_cast<char>('0' + value % 10);
  size_t at = 6;
  while (count) path[at++] = digits[--count];
  // Six bytes: the five of "/stat" and its terminating zero.
  std::memcpy(path + at, "/stat", 6);
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[1024];
  const ssize_t n = read(fd, buffer, sizeof buffer - 1);
  close(fd);
  if (n <= 0) return false;
  buffer[n] = '\0';
  // "pid (name) state ppid pgrp ... starttime(22) ...": the name may hold anything.
  const char* p = std::strrchr(buffer, ')');
  if (!p) return false;
  ++p;
  for (int number = 3; number <= 22; ++number) {
    while (*p == ' ') ++p;
    const char* field = p;
    while (*p && *p != ' ') ++p;
    // A line with fewer than 22 fields fails here, when info may already be partly filled; use it
    // only after true.
    if (p == field) return false;
    long value = 0;
    for (const char* c = field; c < p && *c >= '0' && *c <= '9'; ++c) value = value * 10 + (*c - '0');
    if (number == 3) info.state = *field;
    if (number == 4) info.parent = static_cast<int>(value);
    if (number == 5) info.group = static_cast<int>(value);
    if (number == 22) {
      // The start time stays text, cut to 23 characters, because stamps are only compared for
      // equality.
      const size_t length = std::min(static_cast<size_t>(p - field), sizeof info.stamp - 1);
      std::memcpy(info.stamp, field, length);
      info.stamp[length] = '\0';
    }
  }
  return info.stamp[0] != '\0';
}

std::string ProcessStamp(int pid) {
  ProcessInfo info;
  return ReadProcessInfo(pid, info) ? info.stamp : std::string();
}

bool ProcessAlive(int pid, const std::string& stamp) {
  if (pid <= 0) return false;
  // Signal 0 delivers nothing and only probes. Other errors, such as EPERM for another user's
  // process, mean that the id exists.
  if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return false;
  ProcessInfo info;
  if (!ReadProcessInfo(pid, info)) return true;  // cannot tell: alive
  // A zombie has ended; only its parent has not looked yet.
  if (info.state == 'Z' || info.state == 'X') return false;
  return stamp.empty() || stamp == info.stamp;
}

void EndProcess(int status) {
  if (headless::Enabled()) throw headless::ProcessEnded{status};
  // An end a signal asked for ends by that signal, for the caller to see.
  if (int sig = tty::EndingSignal()) tty::EndBySignal(sig);
  // std::exit does not unwind the stack, so the console is stopped explicitly first.
  StopConsole();
  std::exit(status);
}

}  // namespace platform
