// Running the command processor on the command batch: as a child that gets the
// terminal for a while (shell mode), or in place of the program (exit mode).
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/cp437.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/drivetable.h"
#include "platform/headless.h"
#include "platform/hostprocess.h"
#include "platform/process.h"
#include "platform/tty.h"

namespace platform {

namespace {

std::string HostCommandProcessor() {
  const char* comspec = std::getenv("COMSPEC");
  if (comspec && *comspec) return comspec;
  return "/bin/sh";
}

// execvp's search: a name with "/" as it is, else the first PATH entry that has an
// executable regular file of that name. 0 or the errno that says why not.
int FindExecutable(const std::string& name, std::string& found) {
  auto usable = [](const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return errno;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (!S_ISREG(st.st_mode) || access(path.c_str(), X_OK) != 0) return EACCES;
    return 0;
  };
  if (name.empty()) return ENOENT;
  if (name.find('/') != std::string::npos) {
    found = name;
    return usable(name);
  }
  const char* pathVar = std::getenv("PATH");
  std::string list = pathVar ? pathVar : "/usr/local/bin:/usr/bin:/bin";
  int error = ENOENT;
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    std::string dir = end > start ? list.substr(start, end - start) : ".";
    std::string candidate = dir + "/" + name;
    int status = usable(candidate);
    if (status == 0) {
      found = candidate;
      return 0;
    }
    if (status != ENOENT && status != ENOTDIR) error = status;
    start = end + 1;
  }
  return error;
}

// The processor's argument vector for a batch file (host texts); false when the
// file lies outside every drive.
bool ProcessorArguments(const std::string& batchPath, bool dosDialect,
                        std::vector<std::string>& argv) {
  std::string host;
  if (HostPath(batchPath, host) != 0) return false;
  argv.clear();
  argv.push_back(HostCommandProcessor());
  if (dosDialect) argv.push_back("/C");
  argv.push_back(host);
  return true;
}

std::vector<char*> PointersOf(std::vector<std::string>& argv) {
  std::vector<char*> pointers;
  for (auto& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The child starts from the default signal state, whatever the program set up.
void ResetSignalsForChild() {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  for (int sig : {SIGINT, SIGQUIT, SIGTSTP, SIGTTOU, SIGTTIN, SIGTERM, SIGHUP, SIGWINCH, SIGPIPE,
                  SIGCHLD, SIGUSR1, SIGUSR2, SIGALRM})
    sigaction(sig, &dfl, nullptr);
}

// The terminal's foreground group becomes group; a background caller would be
// stopped by SIGTTOU for asking, so it is blocked meanwhile.
void GiveTerminal(pid_t group) {
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, SIGTTOU);
  sigprocmask(SIG_BLOCK, &block, &old);
  tcsetpgrp(0, group);
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

// SIGCHLD wakes the wait for a child through a pipe, like the terminal's signals.
int ChildPipe[2] = {-1, -1};
void OnChild(int) {
  int saved = errno;
  char b = 1;
  ssize_t ignored = write(ChildPipe[1], &b, 1);
  (void)ignored;
  errno = saved;
}

void Drain(int fd) {
  char drain[64];
  while (fd >= 0 && read(fd, drain, sizeof drain) > 0) {
  }
}

// How often a run is looked at for stopped processes: now and then, and closely
// for a while after one was seen.
constexpr int IdleLookMs = 1000, StopLookMs = 20, StopWatchMs = 2000;

// The children of every thread of a process (Linux /proc); none where the
// kernel does not list them.
void ChildrenOf(pid_t pid, std::vector<pid_t>& out) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/task", static_cast<int>(pid));
  DIR* tasks = opendir(path);
  if (!tasks) return;
  while (dirent* e = readdir(tasks)) {
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    std::string file = std::string(path) + "/" + e->d_name + "/children";
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    std::string list;
    char buffer[512];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) list.append(buffer, static_cast<size_t>(n));
    close(fd);
    const char* p = list.c_str();
    char* end = nullptr;
    for (long child = std::strtol(p, &end, 10); end != p; child = std::strtol(p, &end, 10)) {
      out.push_back(static_cast<pid_t>(child));
      p = end;
    }
  }
  closedir(tasks);
}

// True when a process of the run's group (the shell and what it started, as far
// as they stay in the group) is stopped by a signal; a traced one is the
// tracer's business.
bool ContinueStopped(pid_t group) {
  constexpr size_t MostProcesses = 4096;
  std::vector<pid_t> todo{group};
  for (size_t i = 0; i < todo.size() && todo.size() < MostProcesses; ++i) {
    ProcessInfo info;
    if (!ReadProcessInfo(todo[i], info) || info.group != group) continue;
    if (info.state == 'T') return true;
    ChildrenOf(todo[i], todo);
  }
  return false;
}

// The watcher of an exit-mode run, handed to the next start of the program.
constexpr const char* WatcherVariable = "QUADRANT_RUN_WATCHER";
// The last run's watcher, sent away by this start and not reaped yet.
pid_t EndedWatcher = 0;

// In an exit-mode run the shell holds the session in the program's place. A
// signal that ends it leaves the command it runs behind, as an orphan (the shell
// cannot act while a command runs): so a small watcher, forked before the shell
// takes over, learns of the shell's end and hangs up the run's process group. The
// next start of the program (the batch's last line, in the same process) sends it
// away. Its process id goes to that start in WatcherVariable.
pid_t StartWatcher() {
  const pid_t shell = getpid();
  const pid_t group = getpgrp();
  sigset_t all, old;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &old);
  const pid_t watcher = fork();
  if (watcher == 0) {
    // Out of the run's group: the terminal's and the job's signals are not for it;
    // and nothing of the terminal is held open.
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGUSR1);
    const int null = open("/dev/null", O_RDWR);
    for (int fd = 0; fd <= 2; ++fd) dup2(null, fd);
    // One call where the kernel has it; the loop would keep the next start
    // waiting for this process to reach its wait.
    if (close_range(3, ~0U, 0) != 0) {
      const long most = std::min(sysconf(_SC_OPEN_MAX), 4096L);
      for (int fd = 3; fd < most; ++fd) close(fd);
    }
    sigset_t wanted;
    sigemptyset(&wanted);
    sigaddset(&wanted, SIGUSR1);  // the shell has ended
    sigaddset(&wanted, SIGTERM);  // sent away: the run came back
    int got = SIGUSR1;
    if (getppid() == shell) {
      siginfo_t info{};
      while ((got = sigwaitinfo(&wanted, &info)) < 0 && errno == EINTR) {
      }
    }
    if (got == SIGUSR1) {
      kill(-group, SIGHUP);
      kill(-group, SIGCONT);
    }
    _exit(0);
  }
  sigprocmask(SIG_SETMASK, &old, nullptr);
  if (watcher > 0) setenv(WatcherVariable, std::to_string(watcher).c_str(), 1);
  return watcher;
}

std::string ErrorText(int error) { return common::Utf8ToCp437(std::strerror(error)); }

}  // namespace

std::vector<ProcessCall>& HeadlessProcessCalls() {
  static std::vector<ProcessCall> calls;
  return calls;
}

std::string CommandProcessor() { return common::Utf8ToCp437(HostCommandProcessor()); }

std::string DefaultCallerBatch() {
  std::string exe = ProgramHostFile();
  if (exe.empty()) return "MENU.BAT";
  return common::Utf8ToCp437(exe);
}

std::string ProgramHostFile() { return drivetable::SelfExe(); }

bool SystemRandom(unsigned char* bytes, size_t count) {
  size_t got = 0;
  while (got < count) {
    ssize_t n = getrandom(bytes + got, count - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

void UnsetEnv(const std::string& name) { unsetenv(common::Cp437ToUtf8(name).c_str()); }

// COMMAND.COM (under dosbox, say) reads CP437, the program's own text.
std::string DosBatchText(const std::string& cp437) { return cp437; }

bool CanRunCommandProcessor(std::string& reason) {
  if (headless::Enabled() && !headless::CheckCommandProcessor) return true;
  std::string found;
  int error = FindExecutable(HostCommandProcessor(), found);
  if (error == 0) return true;
  reason = ErrorText(error);
  return false;
}

int RunCommandProcessor(const std::string& batchPath, bool dosDialect, std::string& error) {
  std::vector<std::string> argv;
  if (!ProcessorArguments(batchPath, dosDialect, argv)) {
    error = "no drive holds " + batchPath;
    return -1;
  }
  if (headless::Enabled()) {
    HeadlessProcessCalls().push_back(ProcessCall{argv, false});
    return 0;
  }
  if (ChildPipe[0] < 0 && pipe2(ChildPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    ChildPipe[0] = ChildPipe[1] = -1;
    error = ErrorText(errno);
    return -1;
  }
  // The child reports a failed exec through this pipe; a successful one closes it.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    error = ErrorText(errno);
    return -1;
  }
  ReapEndedWatcher(true);  // not a process of the run
  const bool jobControl = isatty(0) && tcgetpgrp(0) == getpgrp();
  const pid_t ours = getpgrp();

  struct sigaction onChild {}, previousChild {};
  onChild.sa_handler = OnChild;
  sigemptyset(&onChild.sa_mask);
  onChild.sa_flags = SA_RESTART;
  sigaction(SIGCHLD, &onChild, &previousChild);

  std::vector<char*> pointers = PointersOf(argv);
  pid_t pid = fork();
  if (pid < 0) {
    int e = errno;
    close(report[0]);
    close(report[1]);
    sigaction(SIGCHLD, &previousChild, nullptr);
    error = ErrorText(e);
    return -1;
  }
  if (pid == 0) {
    close(report[0]);
    setpgid(0, 0);
    if (jobControl) GiveTerminal(getpid());
    ResetSignalsForChild();
    execvp(pointers[0], pointers.data());
    int e = errno;
    ssize_t ignored = write(report[1], &e, sizeof e);
    (void)ignored;
    _exit(127);
  }
  // Both sides set the group, so neither depends on which runs first.
  tty::BeginRun(pid, jobControl);
  setpgid(pid, pid);
  if (jobControl) GiveTerminal(pid);
  close(report[1]);
  int execError = 0;
  ssize_t got;
  do {
    got = read(report[0], &execError, sizeof execError);
  } while (got < 0 && errno == EINTR);
  close(report[0]);

  int status = 0;
  int64_t watchUntil = 0;  // looks closely for stopped processes until then
  for (;;) {
    bool finished = false, stopped = false;
    int childStatus = 0;
    pid_t done;
    while ((done = waitpid(-pid, &childStatus, WNOHANG | WUNTRACED)) > 0) {
      if (WIFSTOPPED(childStatus)) {
        stopped = true;
      } else if (done == pid) {
        finished = true;
        status = childStatus;
      }
    }
    if (finished || (done < 0 && errno == ECHILD)) break;
    // Ctrl-Z stops the run, not the program: every process of the run that stops
    // goes on at once. A program that stops itself a moment later (less, after
    // its own clean-up) is seen by looking again, closely for a while after a stop.
    if (stopped || ContinueStopped(pid)) {
      if (jobControl) GiveTerminal(pid);
      kill(-pid, SIGCONT);
      watchUntil = tty::NowMs() + StopWatchMs;
    }
    if (tty::EndPending()) {
      sigaction(SIGCHLD, &previousChild, nullptr);
      tty::HandleSignals();  // ends the run, then the program
    }
    pollfd fds[3] = {{ChildPipe[0], POLLIN, 0}};
    const int count = 1 + tty::AddSignalFds(fds + 1);
    poll(fds, count, tty::NowMs() < watchUntil ? StopLookMs : IdleLookMs);
    Drain(ChildPipe[0]);
    // What woke the terminal's pipe is in its flags (checked above); a byte left
    // in the pipe would only wake the poll again at once. A real-time signal ends
    // the run and the program here.
    tty::TakeSignalFds(fds + 1, count - 1);
    tty::DrainSignalPipe();
  }
  tty::RunEnded();
  sigaction(SIGCHLD, &previousChild, nullptr);
  Drain(ChildPipe[0]);
  if (jobControl) GiveTerminal(ours);
  if (got == sizeof execError && execError != 0) {
    error = ErrorText(execError);
    return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

bool ReplaceWithCommandProcessor(const std::string& batchPath, bool dosDialect,
                                 std::string& error) {
  std::vector<std::string> argv;
  if (!ProcessorArguments(batchPath, dosDialect, argv)) {
    error = "Quadrant cannot find its batch file " + batchPath;
    return false;
  }
  if (headless::Enabled()) {
    HeadlessProcessCalls().push_back(ProcessCall{argv, true});
    EndProcess(0);
  }
  std::vector<char*> pointers = PointersOf(argv);
  StopConsole();
  ReapEndedWatcher(true);  // the shell would inherit it
  // Before the fork: the program writes as little as it can between fork and exec,
  // where each page it writes is copied.
  ResetSignalsForChild();
  const pid_t watcher = StartWatcher();
  execvp(pointers[0], pointers.data());
  const int e = errno;
  if (watcher > 0) {
    kill(watcher, SIGTERM);
    waitpid(watcher, nullptr, 0);
    unsetenv(WatcherVariable);
  }
  error = common::Utf8ToCp437("Quadrant cannot start " + argv[0] + ": " + std::strerror(e));
  return false;
}

void EndWatcher() {
  const char* value = std::getenv(WatcherVariable);
  if (!value) return;
  char* end = nullptr;
  const long pid = std::strtol(value, &end, 10);
  unsetenv(WatcherVariable);  // no child of this start inherits it
  if (end == value || *end || pid <= 0) return;
  // Only a watcher of this very process: the one the last run's shell left us.
  ProcessInfo info;
  if (!ReadProcessInfo(static_cast<int>(pid), info) || info.parent != getpid()) return;
  // It ends while the start goes on; the first frame does not wait for it.
  if (kill(static_cast<pid_t>(pid), SIGTERM) == 0) EndedWatcher = static_cast<pid_t>(pid);
}

void ReapEndedWatcher(bool wait) {
  if (EndedWatcher <= 0) return;
  pid_t got;
  while ((got = waitpid(EndedWatcher, nullptr, wait ? 0 : WNOHANG)) < 0 && errno == EINTR) {
  }
  if (got != 0) EndedWatcher = 0;  // reaped, or not ours to wait for
}

}  // namespace platform
