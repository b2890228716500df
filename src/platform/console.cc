/*
 * Sends each console service either to the headless backend or to the terminal backend, asking
 * headless::Enabled() on every call. The clocks have no terminal counterpart and read the system
 * directly. The two print functions stop the terminal backend before they write, so the console
 * must be started again before it can take keys after them.
 */
#include "platform/console.h"

#include <sys/time.h>
#include <unistd.h>

#include <cerrno>

#include <chrono>
#include <ctime>

#include "common/cp437.h"
#include "platform/headless.h"
#include "platform/process.h"
#include "platform/tty.h"

namespace platform {

namespace headless {
// These must match the definitions exactly. On the usual C++ ABIs the return type of a plain
// function is not part of its linker name, so a difference there can link without an error.
bool PollKey(std::string& key);
bool KeyWaiting();
bool LastKeyPasted();
MouseEvent LastMouse();
void WaitForInput(int timeoutMs);
int ShiftFlags();
void RingBell();
void PlayChirp();
void PrintLine(const std::string& cp437);
void NotePlainClear();
DateTime Now();
int64_t MonotonicMs();
}  // namespace headless

bool StartConsole(std::string& error) {
  // Headless mode takes no terminal, so it cannot fail here and leaves error untouched.
  if (headless::Enabled()) return true;
  return tty::Start(error);
}

void StopConsole() {
  if (!headless::Enabled()) tty::Stop();
}

void SuspendConsole() {
  if (!headless::Enabled()) tty::Suspend();
}

void ResumeConsole() {
  if (!headless::Enabled()) tty::Resume();
}

bool PollKey(std::string& key) {
  return headless::Enabled() ? headless::PollKey(key) : tty::PollKey(key);
}

MouseEvent LastMouseEvent() {
  return headless::Enabled() ? headless::LastMouse() : tty::LastMouse;
}

bool KeyWaiting() { return headless::Enabled() ? headless::KeyWaiting() : tty::KeyWaiting(); }

bool LastKeyPasted() { return headless::Enabled() ? headless::LastKeyPasted() : tty::LastPasted; }

void WaitForInput(int timeoutMs) {
  if (headless::Enabled()) {
    headless::WaitForInput(timeoutMs);
    return;
  }
  ReapEndedWatcher(false);  // sent away at start: ended by now, as a rule
  tty::WaitForInput(timeoutMs);
}

int ShiftFlags() { return headless::Enabled() ? headless::ShiftFlags() : tty::ShiftFlags(); }

void RingBell() {
  if (headless::Enabled())
    headless::RingBell();
  else
    tty::RingBell();
}

void PlayChirp() {
  if (headless::Enabled())
    headless::PlayChirp();
  else
    tty::PlayChirp();
}

DateTime Now() {
  if (headless::Enabled()) return headless::Now();
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::time_t t = ts.tv_sec;
  std::tm tm{};
  localtime_r(&t, &tm);
  // tm_year counts from 1900 and tm_mon from 0, so 99 and 0 become 1999 and 1. The values must
  // stand in the order of DateTime's fields.
  return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_wday, tm.tm_hour,
                  tm.tm_min,         tm.tm_sec,     static_cast<int>(ts.tv_nsec / 1000000)};
}

int64_t MonotonicMs() {
  if (headless::Enabled()) return headless::MonotonicMs();
  using namespace std::chrono;
  // The count starts at an arbitrary point, so only the difference between two readings has a
  // meaning.
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void ClearPlainScreen() {
  if (headless::Enabled()) {
    headless::NotePlainClear();
    return;
  }
  // Does nothing while the terminal backend is active. The sequence moves the cursor to the top
  // left corner and then erases the screen.
  if (!tty::Active) tty::WriteOut("\x1b[H\x1b[2J");
}

void PrintLine(const std::string& cp437) {
  if (headless::Enabled()) {
    headless::PrintLine(cp437);
    return;
  }
  // A printed line always precedes the end of the process: it must land on the
  // normal screen, where the user will still see it.
  tty::Stop();
  tty::PrintLine(common::Cp437ToUtf8(cp437));
}

void PrintError(const std::string& cp437) {
  if (headless::Enabled()) {
    headless::PrintLine(cp437);
    return;
  }
  tty::Stop();
  std::string line = common::Cp437ToUtf8(cp437) + "\n";
  size_t done = 0;
  while (done < line.size()) {
    // write may take only part of the line: if 15 of 40 bytes go out, the next call starts at byte
    // 15 with 25 left. An interrupted call is repeated, while any other failure drops the rest,
    // since there is nowhere left to report it.
    ssize_t n = write(STDERR_FILENO, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
}

}  // namespace platform
