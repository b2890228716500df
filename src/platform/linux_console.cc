// Extras of the Linux virtual console: shift and lock state, and tones.
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/kd.h>
#endif

#include "platform/tty.h"

namespace platform::tty {

namespace {

constexpr int In = 0;
bool Console = false;

void SleepMs(int ms) {
  timespec ts{ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&ts, &ts) != 0) {
  }
}

}  // namespace

bool OpenLinuxConsole() {
#ifdef __linux__
  char type = 0;
  Console = ioctl(In, KDGKBTYPE, &type) == 0;
#else
  Console = false;
#endif
  return Console;
}

bool OnLinuxConsole() { return Console; }

int ConsoleShiftFlags() {
#ifdef __linux__
  if (!Console) return 0;
  char shift[1] = {6};  // TIOCLINUX subcode 6: the shift state
  int shiftState = ioctl(In, TIOCLINUX, shift) == 0 ? static_cast<unsigned char>(shift[0]) : 0;
  char locks = 0;
  int lockFlags = ioctl(In, KDGKBLED, &locks) == 0 ? (locks & 0x07) : 0;
  return BiosShiftFlags(shiftState, lockFlags);
#else
  return 0;
#endif
}

bool ConsoleTone(int hertz, int ms) {
#ifdef __linux__
  if (!Console || hertz <= 0) return false;
  constexpr long TimerClock = 1193180;  // the PC timer that drives the speaker
  if (ioctl(In, KIOCSOUND, TimerClock / hertz) != 0) return false;
  SleepMs(ms);
  ioctl(In, KIOCSOUND, 0);
  return true;
#else
  (void)hertz;
  (void)ms;
  return false;
#endif
}

int ShiftFlags() { return ConsoleShiftFlags(); }

void RingBell() { WriteOut("\a"); }

void PlayChirp() {
  // Two half clock ticks: 540 Hz, then 380 Hz.
  if (ConsoleTone(540, 27) && ConsoleTone(380, 27)) return;
  WriteOut("\a");
}

}  // namespace platform::tty
