// The terminal's life: raw mode, the alternate screen, the restore on every way
// out, and the signals that end, stop or resize the program.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/console.h"
#include "platform/process.h"
#include "common/hooks.h"
#include "platform/state.h"
#include "platform/tty.h"

namespace platform::tty {

namespace {

constexpr int In = 0, Out = 1;

// Everything a signal handler touches is set up before the handlers are
// installed and read there with async-signal-safe calls only.
termios Saved{}, Raw{};
volatile sig_atomic_t HaveSaved = 0;
volatile sig_atomic_t RawOn = 0;       // the terminal is in our modes now
volatile sig_atomic_t Suspended = 0;   // a child has the terminal
volatile sig_atomic_t EndSignal = 0;   // the signal that asked for the orderly end
volatile sig_atomic_t ResizePending = 0;
volatile sig_atomic_t ShapeSet = 0;
volatile sig_atomic_t InputEnded = 0;
volatile sig_atomic_t RunGroup = 0;    // a shell-mode run's process group while it lasts
volatile sig_atomic_t RunHasTerminal = 0;

char EnterText[96];
size_t EnterLength = 0;
char LeaveText[128];
size_t LeaveLength = 0;
char ShapeResetText[16];
size_t ShapeResetLength = 0;

int PipeFds[2] = {-1, -1};
// How long a terminal unknown to the tables has to answer the cursor query.
constexpr int CursorAnswerMs = 1000;
// How long a hung-up run has to end before it is killed.
constexpr int RunGraceMs = 1500;
bool ExitHookInstalled = false;
bool HandlersInstalled = false;

// Faults raised by an instruction: their handler found at start (the default
// action, or a sanitizer's report) gets them with their real details.
constexpr int FaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
// Every other signal whose default action ends the process: the terminal is
// restored, then the signal ends the process with its usual status.
constexpr int KillSignals[] = {SIGQUIT, SIGABRT, SIGTRAP, SIGSYS, SIGUSR1, SIGUSR2, SIGALRM,
                               SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO,
#ifdef SIGPWR
                               SIGPWR,
#endif
#ifdef SIGSTKFLT
                               SIGSTKFLT,
#endif
};
// An orderly end, as quitting, then the signal's own status: asked for, or the
// terminal is gone (SIGPIPE too).
constexpr int EndSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGPIPE};
struct sigaction Previous[NSIG];
bool Installed[NSIG] = {};
// The real-time signals, which nothing sends a menu shell, are not given a handler
// each (a call per signal at every start): they are blocked, arrive on one
// descriptor that every wait polls, and end the program as the other ends do. Those
// blocked already when the program started stay as they were.
sigset_t RealTime;
int RealTimeFd = -1;
bool RealTimeBlocked = false;

void SetText(char* buffer, size_t size, size_t& length, const std::string& text) {
  length = text.size() < size ? text.size() : size;
  std::memcpy(buffer, text.data(), length);
}

void RawWrite(const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(Out, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= static_cast<size_t>(w);
  }
}

// A process outside the terminal's foreground group that sets its modes or takes
// it back is stopped by SIGTTOU unless the signal is blocked: while a run has the
// terminal, the program is such a process.
struct TtouBlocked {
  sigset_t old;
  TtouBlocked() {
    sigset_t block;
    sigemptyset(&block);
    sigaddset(&block, SIGTTOU);
    sigprocmask(SIG_BLOCK, &block, &old);
  }
  ~TtouBlocked() { sigprocmask(SIG_SETMASK, &old, nullptr); }
  TtouBlocked(const TtouBlocked&) = delete;
  TtouBlocked& operator=(const TtouBlocked&) = delete;
};

// Async-signal-safe: back to the modes and the screen the terminal had. While a
// child has the terminal its screen is left alone, but the modes are ours to put
// back once it has ended.
void RestoreFromSignal() {
  TtouBlocked blocked;
  if (RawOn) {
    RawWrite(LeaveText, LeaveLength);
    if (ShapeSet) RawWrite(ShapeResetText, ShapeResetLength);
  }
  if ((RawOn || Suspended) && HaveSaved) tcsetattr(In, TCSANOW, &Saved);
  RawOn = 0;
}

void Sleep(long ms) {
  timespec ts{ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

// Async-signal-safe: a process of the group is still running. Ended processes
// count for kill(), so /proc is asked when it answers yes.
bool GroupRunning(pid_t group) {
  if (kill(-group, 0) != 0 && errno == ESRCH) return false;
  const int dir = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return true;
  alignas(8) char buffer[8192];
  bool running = false;
  long n;
  while (!running && (n = syscall(SYS_getdents64, dir, buffer, sizeof buffer)) > 0) {
    // Entries of struct linux_dirent64: the record length at 16, the name at 19.
    for (long at = 0; at < n && !running;) {
      unsigned short length;
      std::memcpy(&length, buffer + at + 16, sizeof length);
      const char* name = buffer + at + 19;
      if (*name >= '1' && *name <= '9') {
        int pid = 0;
        for (const char* c = name; *c >= '0' && *c <= '9'; ++c) pid = pid * 10 + (*c - '0');
        // An ended process (a zombie whose parent is gone waits long to be reaped)
        // is no longer running.
        ProcessInfo info;
        running = ReadProcessInfo(pid, info) && info.group == group && info.state != 'Z' &&
                  info.state != 'X';
      }
      at += length;
    }
  }
  close(dir);
  return running;
}

// Async-signal-safe: the run is hung up (continued, should it be stopped) and
// given a moment to end while it still has the terminal, so that its programs
// can put their modes back; what is left of it then is killed. The terminal
// comes back to the program's group.
void EndRunNow() {
  const pid_t group = RunGroup;
  if (group <= 0) return;
  RunGroup = 0;
  kill(group, SIGHUP);  // the leader, should its group not be made yet
  kill(-group, SIGHUP);
  kill(-group, SIGCONT);
  bool running = true;
  for (long waited = 0; waited < RunGraceMs; waited += 20) {
    int status;
    while (waitpid(-group, &status, WNOHANG) > 0) {
    }
    if (!(running = GroupRunning(group))) break;
    Sleep(20);
  }
  if (running && kill(-group, SIGKILL) == 0) {
    int status;
    for (int i = 0; i < 100 && waitpid(-group, &status, 0) > 0; ++i) {
    }
  }
  if (RunHasTerminal) {
    TtouBlocked blocked;
    tcsetpgrp(In, getpgrp());
  }
  RunHasTerminal = 0;
}

void Wake() {
  if (PipeFds[1] >= 0) {
    char b = 1;
    ssize_t ignored = write(PipeFds[1], &b, 1);
    (void)ignored;
  }
}

// Ctrl-C and Ctrl-\ typed while the program hands the terminal over (its modes
// are the user's then) were meant for the run; a signal sent by kill is not.
bool TypedForRun(int sig, const siginfo_t* info) {
  return (sig == SIGINT || sig == SIGQUIT) && Suspended && info && info->si_code == SI_KERNEL;
}

[[noreturn]] void EndBy(int sig) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(sig);  // ends the process with the signal's own status
  _exit(128 + sig);
}

void OnFault(int sig, siginfo_t* info, void*) {
  int savedErrno = errno;
  EndRunNow();
  RestoreFromSignal();
  sigaction(sig, &Previous[sig], nullptr);
  // A fault raised by the instruction itself repeats on return and reaches the
  // previous handler with its real details; a sent signal is sent again.
  bool fault = info && info->si_code > 0;
  if (!fault) raise(sig);
  errno = savedErrno;
}

void OnKill(int sig, siginfo_t* info, void*) {
  if (TypedForRun(sig, info)) return;
  EndRunNow();
  RestoreFromSignal();
  EndBy(sig);
}

void OnEnd(int sig, siginfo_t* info, void*) {
  if (TypedForRun(sig, info)) return;
  if (!EndSignal) EndSignal = sig;
  Wake();
}

void OnResize(int, siginfo_t*, void*) {
  ResizePending = 1;
  Wake();
}

void OnStop(int, siginfo_t*, void*) {
  int savedErrno = errno;
  bool wasRaw = RawOn;
  if (wasRaw) RestoreFromSignal();
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  struct sigaction ours {};
  sigaction(SIGTSTP, &dfl, &ours);
  raise(SIGTSTP);  // stops here until SIGCONT
  sigaction(SIGTSTP, &ours, nullptr);
  if (wasRaw) {
    tcsetattr(In, TCSANOW, &Raw);
    RawWrite(EnterText, EnterLength);
    RawOn = 1;
    ResizePending = 1;  // the screen must be drawn again
    Wake();
  }
  errno = savedErrno;
}

// One call installs the handler and learns what was there. A signal that ends
// the process but was ignored or taken by someone else (a profiler's SIGPROF,
// say) is given back to them: the second call is made only then.
// A handler that ends the process runs with every signal blocked: nothing
// interrupts the restore.
void Install(int sig, void (*handler)(int, siginfo_t*, void*), int flags, bool onlyOverDefault) {
  if (sig <= 0 || sig >= NSIG) return;
  struct sigaction sa {};
  sa.sa_sigaction = handler;
  if (handler == OnKill)
    sigfillset(&sa.sa_mask);
  else
    sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags | SA_SIGINFO;
  if (sigaction(sig, &sa, &Previous[sig]) != 0) return;
  Installed[sig] = true;
  const struct sigaction& was = Previous[sig];
  if (onlyOverDefault && (was.sa_handler != SIG_DFL || (was.sa_flags & SA_SIGINFO))) {
    sigaction(sig, &was, nullptr);
    Installed[sig] = false;
  }
}

// True when the real-time signals come through RealTimeFd; false where the
// kernel offers no such descriptor (they get handlers then).
bool TakeRealTimeOnDescriptor() {
  sigset_t all, was;
  sigemptyset(&all);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(&all, sig);
  if (sigprocmask(SIG_BLOCK, &all, &was) != 0) return false;
  sigemptyset(&RealTime);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
    if (!sigismember(&was, sig)) sigaddset(&RealTime, sig);
  const int fd = signalfd(RealTimeFd, &RealTime, SFD_NONBLOCK | SFD_CLOEXEC);
  if (fd < 0) {
    sigprocmask(SIG_UNBLOCK, &RealTime, nullptr);
    return false;
  }
  RealTimeFd = fd;
  RealTimeBlocked = true;
  return true;
}

// A real-time signal that came ends the program as OnKill does; one that was
// ignored when the program started (it has no handler of ours) stays ignored.
void TakeRealTimeSignals() {
  if (RealTimeFd < 0) return;
  signalfd_siginfo info;
  while (read(RealTimeFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
    const int sig = static_cast<int>(info.ssi_signo);
    struct sigaction now {};
    if (sigaction(sig, nullptr, &now) == 0 && !(now.sa_flags & SA_SIGINFO) &&
        now.sa_handler == SIG_IGN)
      continue;
    EndRunNow();
    RestoreFromSignal();
    EndBy(sig);
  }
}

void InstallHandlers() {
  if (HandlersInstalled) return;
  for (int sig : FaultSignals) {
    struct sigaction sa {};
    sa.sa_sigaction = OnFault;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_SIGINFO | SA_NODEFER;
    if (sigaction(sig, &sa, &Previous[sig]) == 0) Installed[sig] = true;
  }
  for (int sig : KillSignals) Install(sig, OnKill, 0, true);
  if (!TakeRealTimeOnDescriptor())
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) Install(sig, OnKill, 0, true);
  for (int sig : EndSignals) Install(sig, OnEnd, SA_RESTART, false);
  Install(SIGWINCH, OnResize, SA_RESTART, false);
  Install(SIGTSTP, OnStop, SA_RESTART | SA_NODEFER, false);
  HandlersInstalled = true;
}

void RemoveHandlers() {
  if (!HandlersInstalled) return;
  // One that came meanwhile ends the process now, by its default action.
  if (RealTimeBlocked) sigprocmask(SIG_UNBLOCK, &RealTime, nullptr);
  RealTimeBlocked = false;
  for (int sig = 1; sig < NSIG; ++sig)
    if (Installed[sig]) {
      sigaction(sig, &Previous[sig], nullptr);
      Installed[sig] = false;
    }
  HandlersInstalled = false;
}

// An earlier program killed in raw modes (or this one, by SIGKILL) leaves them
// behind. Such a terminal is handed back sane, never raw: the modes a terminal
// has after "stty sane" that raw mode turns off, on top of the rest as found.
bool FoundRaw(const termios& t) { return !(t.c_lflag & ICANON) || !(t.c_lflag & ECHO); }

void MakeSane(termios& t) {
  t.c_iflag |= ICRNL | IXON;
  t.c_iflag &= ~(IGNBRK | PARMRK | ISTRIP | INLCR | IGNCR);
  t.c_oflag |= OPOST | ONLCR;
  t.c_lflag |= ECHO | ECHOE | ECHOK | ICANON | ISIG | IEXTEN;
#ifdef ECHOCTL
  t.c_lflag |= ECHOCTL;
#endif
#ifdef ECHOKE
  t.c_lflag |= ECHOKE;
#endif
  t.c_lflag &= ~ECHONL;
  t.c_cflag |= CREAD;
}

// The one place that says what the program turns on while it runs and turns off
// on every way out (signals, a child, the end): add a mode to both texts here.
// The Linux console has no alternate screen: it is cleared instead. Mouse reports
// (button presses and the wheel, in the SGR form) unless QUADRANT_MOUSE=0; the
// Linux console knows only the older form, which is not asked for.
// Elsewhere xterm's meta-sends-escape mode is saved, set and put back, so that
// Alt+letter arrives as ESC + letter in place of an 8-bit character.
void SetModeTexts(bool linuxConsole, bool mouse) {
  const std::string mouseOn = mouse ? "\x1b[?1000h\x1b[?1006h" : "";
  const std::string mouseOff = mouse ? "\x1b[?1006l\x1b[?1000l" : "";
  SetText(EnterText, sizeof EnterText, EnterLength,
          (linuxConsole ? "\x1b[?7l\x1b[?25l\x1b[?2004h"
                        : "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[?2004h\x1b[?1036s\x1b[?1036h") +
              mouseOn);
  SetText(LeaveText, sizeof LeaveText, LeaveLength,
          mouseOff + (linuxConsole ? "\x1b[0m\x1b[?2004l\x1b[H\x1b[2J\x1b[?7h\x1b[?25h"
                                   : "\x1b[0m\x1b[?1036r\x1b[?2004l\x1b[?7h\x1b[?25h\x1b[?1049l"));
  SetText(ShapeResetText, sizeof ShapeResetText, ShapeResetLength,
          linuxConsole ? "\x1b[?0c" : "\x1b[0 q");
}

bool TermIsLinux() {
  const char* term = std::getenv("TERM");
  return term && std::strncmp(term, "linux", 5) == 0;
}

void EnterModes() {
  RawOn = 1;  // first: a signal from here on restores
  tcsetattr(In, TCSANOW, &Raw);
  RawWrite(EnterText, EnterLength);
}

void LeaveModes() {
  TtouBlocked blocked;
  if (RawOn) {
    RawWrite(LeaveText, LeaveLength);
    if (ShapeSet) RawWrite(ShapeResetText, ShapeResetLength);
  }
  if (HaveSaved) tcsetattr(In, TCSANOW, &Saved);
  RawOn = 0;
}

void StopAtExit() { Stop(); }

// The orderly end: the program's own way out (which ends the process through
// EndProcess, so with the signal's status when a signal asked for it).
[[noreturn]] void EndCleanly() {
  static bool ending = false;
  if (!ending && common::HangupHandler) {
    ending = true;
    common::HangupHandler();
  }
  Stop();
  if (EndSignal) EndBy(EndSignal);
  std::exit(0);
}

}  // namespace

int64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void WriteOut(const std::string& bytes) {
  const char* p = bytes.data();
  size_t n = bytes.size();
  while (n > 0) {
    ssize_t w = write(Out, p, n);
    if (w > 0) {
      p += w;
      n -= static_cast<size_t>(w);
      continue;
    }
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd pfd{Out, POLLOUT, 0};
      if (poll(&pfd, 1, 1000) > 0) continue;
    }
    return;  // the terminal is gone or stuck: drop the rest
  }
}

void UpdateTermSize() {
  winsize ws{};
  if (ioctl(Out, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    TermRows = ws.ws_row;
    TermCols = ws.ws_col;
  } else {
    TermRows = ScreenRows;
    TermCols = ScreenCols;
  }
}

bool MonochromeTerminal() {
  return ChooseColourMode(std::getenv("TERM"), std::getenv("NO_COLOR"),
                          std::getenv("COLORTERM")) == ColourMode::Monochrome;
}

bool Start(std::string& error) {
  if (Active) return true;
  // The modes are read once: a standard input that has none is no terminal (the
  // test isatty makes).
  if (tcgetattr(In, &Saved) != 0 || !isatty(Out)) {
    error = "Quadrant needs a terminal: standard input and output must be a terminal.";
    return false;
  }
  const char* term = std::getenv("TERM");
  std::string termText = term && *term ? std::string("TERM=") + term : "TERM is not set";
  TerminalKind kind = KindOfTerminal(term);
  if (kind == TerminalKind::Dumb) {
    error = "Quadrant needs a terminal that can place the cursor (" + termText + ").";
    return false;
  }
  Raw = Saved;
  Raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                   IXANY);
  Raw.c_oflag &= ~OPOST;
  Raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  Raw.c_cflag &= ~(CSIZE | PARENB);
  Raw.c_cflag |= CS8;
  Raw.c_cc[VMIN] = 1;
  Raw.c_cc[VTIME] = 0;
  if (FoundRaw(Saved)) MakeSane(Saved);
  HaveSaved = 1;

  Screen.mode = ChooseColourMode(term, std::getenv("NO_COLOR"), std::getenv("COLORTERM"));
  state::Monochrome = Screen.mode == ColourMode::Monochrome;
  Screen.can = AbilitiesOf(term);
  bool console = OpenLinuxConsole();
  Screen.linuxConsole = console || TermIsLinux();
  SetModeTexts(Screen.linuxConsole,
               !Screen.linuxConsole && MouseWanted(std::getenv("QUADRANT_MOUSE"), std::getenv("STY")));
  Keys = KeyDecoder{};
  Keys.escDelayMs = EscDelayFrom(std::getenv("QUADRANT_ESC_DELAY"));

  if (PipeFds[0] < 0 && pipe2(PipeFds, O_CLOEXEC | O_NONBLOCK) != 0) PipeFds[0] = PipeFds[1] = -1;
  EndSignal = 0;
  ResizePending = 0;
  InputEnded = 0;
  Suspended = 0;
  InstallHandlers();
  if (!ExitHookInstalled) {
    std::atexit(StopAtExit);
    ExitHookInstalled = true;
  }
  if (kind == TerminalKind::Unknown) {
    // A terminal the tables do not know must show that it can place the cursor.
    RawOn = 1;
    tcsetattr(In, TCSANOW, &Raw);  // the answer is not echoed
    if (!AskCursorPosition(CursorAnswerMs)) {
      WriteOut("\r");  // the refusal covers the query, should the terminal show it
      tcsetattr(In, TCSANOW, &Saved);
      RawOn = 0;
      RemoveHandlers();
      Keys = KeyDecoder{};
      error = "Quadrant needs a terminal that can place the cursor (" + termText +
              ", no answer where the cursor is).";
      return false;
    }
  }
  EnterModes();
  Active = true;
  UpdateTermSize();
  ForgetScreen(Screen);
  return true;
}

void Stop() {
  if (Active || Suspended) LeaveModes();
  Active = false;
  Suspended = 0;
  RemoveHandlers();
}

void Suspend() {
  if (!Active) return;
  LeaveModes();
  Active = false;
  Suspended = 1;
}

void Resume() {
  if (!Suspended) return;
  Suspended = 0;
  EnterModes();
  Active = true;
  UpdateTermSize();
  ForgetScreen(Screen);
}

void Invalidate() { ForgetScreen(Screen); }

void PrintLine(const std::string& utf8) {
  if (Active) {
    // Raw output: the line needs its own CR; the line belongs on the normal screen.
    std::string text;
    if (!Screen.linuxConsole) text += "\x1b[?1049l";
    text += utf8 + "\r\n";
    if (!Screen.linuxConsole) text += "\x1b[?1049h";
    WriteOut(text);
    ForgetScreen(Screen);
  } else {
    WriteOut(utf8 + "\n");
  }
}

void EndInOrder() {
  EndSignal = 0;  // leaving as asked, not by a signal
  EndCleanly();
}

bool LeaveOffered() { return common::LeaveAllowed && common::LeaveAllowed(); }

int SignalPipe() { return PipeFds[0]; }

void NoteInputEnded() { InputEnded = 1; }

void NoteCursorShapeSet() { ShapeSet = 1; }

void DrainSignalPipe() {
  if (PipeFds[0] < 0) return;
  char drain[64];
  while (read(PipeFds[0], drain, sizeof drain) > 0) {
  }
}

int AddSignalFds(pollfd* fds) {
  int count = 0;
  for (int fd : {PipeFds[0], RealTimeBlocked ? RealTimeFd : -1})
    if (fd >= 0) fds[count++] = pollfd{fd, POLLIN, 0};
  return count;
}

void TakeSignalFds(const pollfd* fds, int count) {
  for (int i = 0; i < count; ++i) {
    if (!fds[i].revents) continue;
    if (fds[i].fd == PipeFds[0]) DrainSignalPipe();
    if (fds[i].fd == RealTimeFd) TakeRealTimeSignals();
  }
}

void HandleSignals() {
  if (EndSignal || InputEnded) {
    // Input ends when the terminal is gone: a hang-up, whichever is seen first.
    if (!EndSignal) EndSignal = SIGHUP;
    EndRunNow();
    EndCleanly();
  }
  if (ResizePending && Active) {
    ResizePending = 0;
    UpdateTermSize();
    ForgetScreen(Screen);
    Render(state::Video, state::CursorRow, state::CursorCol, state::CursorVisible,
           state::CursorStart, state::CursorEnd);
  }
}

bool EndPending() { return EndSignal || InputEnded; }

int EndingSignal() { return EndSignal; }

[[noreturn]] void EndBySignal(int sig) {
  Stop();
  EndBy(sig);
}

void BeginRun(int group, bool hasTerminal) {
  RunHasTerminal = hasTerminal;
  RunGroup = group;
}

void RunEnded() {
  RunGroup = 0;
  RunHasTerminal = 0;
}

bool TakeResize() {
  if (!ResizePending) return false;
  ResizePending = 0;
  return true;
}

}  // namespace platform::tty
