// The terminal's life: raw mode, the alternate screen, the restore on every way
// out, and the signals that end, stop or resize the program.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/console.h"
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
volatile sig_atomic_t EndRequested = 0;
volatile sig_atomic_t ResizePending = 0;
volatile sig_atomic_t ShapeSet = 0;
volatile sig_atomic_t InputEnded = 0;

char EnterText[96];
size_t EnterLength = 0;
char LeaveText[128];
size_t LeaveLength = 0;
char ShapeResetText[16];
size_t ShapeResetLength = 0;

int PipeFds[2] = {-1, -1};
// How long a terminal unknown to the tables has to answer the cursor query.
constexpr int CursorAnswerMs = 1000;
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
// An orderly end, as quitting: asked for, or the terminal is gone (SIGPIPE too).
constexpr int EndSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGPIPE};
constexpr int OtherSignals[] = {SIGWINCH, SIGTSTP};
struct sigaction Previous[NSIG];
bool KillHandled[NSIG] = {};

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

// Async-signal-safe: back to the modes and the screen the terminal had. While a
// child has the terminal (RawOn is 0 then) its modes are left alone.
void RestoreFromSignal() {
  if (!RawOn) return;
  RawWrite(LeaveText, LeaveLength);
  if (ShapeSet) RawWrite(ShapeResetText, ShapeResetLength);
  if (HaveSaved) tcsetattr(In, TCSANOW, &Saved);
  RawOn = 0;
}

void Wake() {
  if (PipeFds[1] >= 0) {
    char b = 1;
    ssize_t ignored = write(PipeFds[1], &b, 1);
    (void)ignored;
  }
}

void OnFault(int sig, siginfo_t* info, void*) {
  int savedErrno = errno;
  RestoreFromSignal();
  sigaction(sig, &Previous[sig], nullptr);
  // A fault raised by the instruction itself repeats on return and reaches the
  // previous handler with its real details; a sent signal is sent again.
  bool fault = info && info->si_code > 0;
  if (!fault) raise(sig);
  errno = savedErrno;
}

void OnKill(int sig) {
  if (sig == SIGQUIT && Suspended) return;  // Ctrl-\ meant for the child
  RestoreFromSignal();
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(sig);  // ends the process with the signal's own status
}

void OnEnd(int sig) {
  if (sig == SIGINT && Suspended) return;  // Ctrl-C meant for the child
  EndRequested = 1;
  Wake();
}

void OnResize(int) {
  ResizePending = 1;
  Wake();
}

void OnStop(int) {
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

void Install(int sig, void (*handler)(int), int flags) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  sigaction(sig, &sa, &Previous[sig]);
}

// A signal that ends the process and is not ignored or handled by someone else
// (a profiler's SIGPROF, say) gets the handler that restores the terminal first.
void InstallKill(int sig) {
  KillHandled[sig] = false;
  if (sig <= 0 || sig >= NSIG || sigaction(sig, nullptr, &Previous[sig]) != 0) return;
  if (Previous[sig].sa_handler != SIG_DFL || (Previous[sig].sa_flags & SA_SIGINFO)) return;
  struct sigaction sa {};
  sa.sa_handler = OnKill;
  sigfillset(&sa.sa_mask);  // nothing interrupts the restore
  sigaction(sig, &sa, nullptr);
  KillHandled[sig] = true;
}

void InstallHandlers() {
  if (HandlersInstalled) return;
  for (int sig : FaultSignals) {
    struct sigaction sa {};
    sa.sa_sigaction = OnFault;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigaction(sig, &sa, &Previous[sig]);
  }
  for (int sig : KillSignals) InstallKill(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) InstallKill(sig);
  for (int sig : EndSignals) Install(sig, OnEnd, SA_RESTART);
  Install(SIGWINCH, OnResize, SA_RESTART);
  Install(SIGTSTP, OnStop, SA_RESTART | SA_NODEFER);
  HandlersInstalled = true;
}

void RemoveHandlers() {
  if (!HandlersInstalled) return;
  for (int sig : FaultSignals) sigaction(sig, &Previous[sig], nullptr);
  for (int sig = 1; sig < NSIG; ++sig)
    if (KillHandled[sig]) sigaction(sig, &Previous[sig], nullptr);
  for (int sig : EndSignals) sigaction(sig, &Previous[sig], nullptr);
  for (int sig : OtherSignals) sigaction(sig, &Previous[sig], nullptr);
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
  if (RawOn) {
    RawWrite(LeaveText, LeaveLength);
    if (ShapeSet) RawWrite(ShapeResetText, ShapeResetLength);
  }
  if (HaveSaved) tcsetattr(In, TCSANOW, &Saved);
  RawOn = 0;
}

void StopAtExit() { Stop(); }

[[noreturn]] void EndCleanly() {
  static bool ending = false;
  if (!ending && common::HangupHandler) {
    ending = true;
    common::HangupHandler();
  }
  Stop();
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
  if (!isatty(In) || !isatty(Out)) {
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
  if (tcgetattr(In, &Saved) != 0) {
    error = std::string("Quadrant cannot use this terminal: ") + std::strerror(errno);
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

  if (PipeFds[0] < 0) {
    if (pipe(PipeFds) == 0) {
      for (int fd : PipeFds) {
        fcntl(fd, F_SETFD, FD_CLOEXEC);
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      }
    } else {
      PipeFds[0] = PipeFds[1] = -1;
    }
  }
  EndRequested = 0;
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

void EndInOrder() { EndCleanly(); }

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

void HandleSignals() {
  if (EndRequested || InputEnded) {
    EndRequested = 0;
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

bool EndPending() { return EndRequested || InputEnded; }

bool TakeResize() {
  if (!ResizePending) return false;
  ResizePending = 0;
  return true;
}

}  // namespace platform::tty
