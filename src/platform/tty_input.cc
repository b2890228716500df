// Keyboard input: reads what the terminal sends, decodes it, and sleeps in poll()
// until there is something to do.
#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include "platform/tty.h"

namespace platform::tty {

namespace {

constexpr int In = 0;
// Reads what is waiting on standard input into the decoder; false once input has ended.
bool ReadInput() {
  char buffer[256];
  ssize_t n = read(In, buffer, sizeof buffer);
  if (n > 0) {
    FeedDecoder(Keys, buffer, static_cast<size_t>(n), NowMs());
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
    NoteInputEnded();  // the terminal hung up
    return false;
  }
  return true;
}

// One poll on standard input and the signals' descriptors; false once input has ended.
bool PollOnce(int timeoutMs) {
  pollfd fds[3] = {{In, POLLIN, 0}};
  const int count = 1 + AddSignalFds(fds + 1);
  int ready = poll(fds, count, timeoutMs);
  if (ready <= 0) return true;  // timeout or a signal: the caller looks at both
  TakeSignalFds(fds + 1, count - 1);  // the flags say what happened
  if (fds[0].revents & POLLIN) return ReadInput();
  if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
    NoteInputEnded();
    return false;
  }
  return true;
}

}  // namespace

bool AskCursorPosition(int timeoutMs) {
  Keys.expectReport = true;
  Keys.reportSeen = false;
  WriteOut("\x1b[6n");
  int64_t end = NowMs() + timeoutMs;
  for (;;) {
    int64_t left = end - NowMs();
    if (Keys.reportSeen || left <= 0) break;
    if (!PollOnce(static_cast<int>(left))) break;
  }
  Keys.expectReport = false;
  return Keys.reportSeen;
}

bool PollKey(std::string& key) {
  if (!Active) return false;
  HandleSignals();
  if (Keys.keys.empty()) {
    PollOnce(0);
    ExpireDecoder(Keys, NowMs());
    HandleSignals();
  }
  return TakeShownKey(key);
}

bool KeyWaiting() {
  if (!Active) return false;
  if (Keys.keys.empty()) {
    PollOnce(0);
    ExpireDecoder(Keys, NowMs());
  }
  return !Keys.keys.empty();
}

void WaitForInput(int timeoutMs) {
  if (!Active) {
    // The terminal is not ours: no keys come, but the wait must still be a wait.
    pollfd fds[2];
    const int count = AddSignalFds(fds);
    if (poll(fds, count, timeoutMs) > 0) TakeSignalFds(fds, count);
    return;
  }
  HandleSignals();
  if (!Keys.keys.empty()) return;
  int64_t now = NowMs();
  ExpireDecoder(Keys, now);
  if (!Keys.keys.empty()) return;
  int wait = timeoutMs;
  if (Keys.deadline >= 0) {
    int64_t left = Keys.deadline - now;
    if (left < 0) left = 0;
    if (wait < 0 || left < wait) wait = static_cast<int>(left);
  }
  PollOnce(wait);
  ExpireDecoder(Keys, NowMs());
  HandleSignals();
}

}  // namespace platform::tty
