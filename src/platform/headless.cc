/*
 * Plays the user, clock, speaker and printer for console.h from a script held in one Machine. The
 * Push calls append steps; PollKey and WaitForInput take them from the front and run any checks
 * they find there first. Time stands still except when WaitForInput spends a pause or SetClock
 * sets it, so a run does not depend on the real clock. Enable has to come before the script is
 * pushed, since it starts a fresh Machine.
 */
#include "platform/headless.h"

#include <deque>

#include "common/cp437.h"
#include "common/keycodes.h"
#include "platform/console.h"
#include "platform/state.h"
#include "platform/video.h"

namespace platform::headless {

namespace {

// One of three kinds: a non-empty key is a key press, a set check is a call to run, and anything
// else is a pause.
struct Step {
  std::string key;  // empty: a pause or a check
  int64_t pauseMs = 0;
  std::function<void()> check;
  bool pasted = false;
  MouseEvent mouse = {};
};

struct Machine {
  bool enabled = false;
  std::deque<Step> script;
  int64_t clockMs = 0;  // milliseconds since the set date's midnight
  DateTime base{1989, 1, 4, 3, 0, 0, 0};
  int shiftFlags = 0;
  std::vector<std::string> printed;
  std::string programFile;
  int beeps = 0, chirps = 0, plainClears = 0;
  bool lastPasted = false;
  MouseEvent lastMouse;
};

Machine& M() {
  static Machine m;
  return m;
}

// Expects m in 1..12. By the century rule 1900 has 28 days in February and 2000 has 29.
int DaysInMonth(int y, int m) {
  static const int d[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : d[m - 1];
}

}  // namespace

void Enable() {
  auto& m = M();
  m = Machine{};
  m.enabled = true;
  CheckCommandProcessor = false;
  ClearScreen(7);
  SetCursor(1, 1, false, 6, 7);
  // Comes after the screen is cleared, so that any ranges marked by the clearing are reset too.
  for (auto& d : state::Dirty) d = state::DirtyRange{};
}

bool Enabled() { return M().enabled; }

void PushKeys(const std::string& keys) {
  for (char c : keys) M().script.push_back(Step{std::string(1, c), 0, {}});
}

void PushPaste(const std::string& text) {
  // As the terminal's decoder gives a paste: a line end (CR LF, CR or LF) as Enter,
  // no other control character.
  bool afterCr = false;
  for (char c : text) {
    // The LF of a CR LF pair is no line end and falls to the control character test, which drops
    // it: "a", CR, LF, "b" gives three steps.
    const bool lineEnd = c == '\r' || (c == '\n' && !afterCr);
    afterCr = c == '\r';
    if (lineEnd) {
      M().script.push_back(Step{"\r", 0, {}, true});
    } else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
      // The cast above matters where char is signed: CP437 codes from 80h up would be negative and
      // get lost.
      M().script.push_back(Step{std::string(1, c), 0, {}, true});
    }
  }
}

void PushKey(int code) { M().script.push_back(Step{common::KeyString(code), 0, {}}); }

void PushMouse(MouseAction action, int row, int col) {
  Step step{common::KeyString(common::KeyMouse), 0, {}};
  // The event travels with its key, so LastMouse changes only when PollKey takes this step.
  step.mouse = MouseEvent{action, row, col};
  M().script.push_back(step);
}

void PushPause(int seconds) { M().script.push_back(Step{"", int64_t(seconds) * 1000, {}}); }

void PushCall(std::function<void()> check) { M().script.push_back(Step{"", 0, std::move(check)}); }

namespace {
// Runs the checks standing at the front of the script.
void RunChecks() {
  auto& s = M().script;
  while (!s.empty() && s.front().check) {
    // Moved out and popped before it runs, so a check may push further steps or call Enable
    // without disturbing the step being run.
    auto check = std::move(s.front().check);
    s.pop_front();
    check();
  }
}
}  // namespace

bool ScriptDone() { return M().script.empty(); }

void SetClock(const DateTime& now) {
  auto& m = M();
  m.base = now;
  // base holds only the date; the time of day lives in clockMs. 03:02:01 becomes 10921 seconds, or
  // 10921000 ms.
  m.base.hour = m.base.minute = m.base.second = 0;
  m.clockMs = (int64_t(now.hour) * 3600 + now.minute * 60 + now.second) * 1000;
}

void SetShiftFlags(int flags) { M().shiftFlags = flags; }

std::string RowText(int row) {
  std::string cp;
  for (int c = 1; c <= ScreenCols; ++c) cp += static_cast<char>(CellAt(row, c).ch);
  return common::Cp437ToUtf8Display(cp);
}

std::string ScreenText() {
  std::string s;
  for (int r = 1; r <= ScreenRows; ++r) {
    if (r > 1) s += '\n';
    s += RowText(r);
  }
  return s;
}

int AttrAt(int row, int col) { return CellAt(row, col).attr; }
int CursorRow() { return state::CursorRow; }
int CursorCol() { return state::CursorCol; }
bool CursorVisible() { return state::CursorVisible; }
std::vector<std::string> PrintedLines() { return M().printed; }
void SetProgramFile(const std::string& hostPath) { M().programFile = hostPath; }
std::string ProgramFileOverride() { return M().enabled ? M().programFile : std::string(); }
int BeepCount() { return M().beeps; }
int PlainClears() { return M().plainClears; }
void NotePlainClear() { ++M().plainClears; }
int ChirpCount() { return M().chirps; }

// The platform calls below are the headless halves of console.h.
bool PollKey(std::string& key) {
  RunChecks();
  auto& s = M().script;
  // A pause in front holds back the keys behind it until WaitForInput has used it up.
  if (s.empty() || s.front().key.empty()) return false;
  key = s.front().key;
  M().lastPasted = s.front().pasted;
  // Ordinary keys leave the last mouse event in place.
  if (s.front().mouse.action != MouseAction::None) M().lastMouse = s.front().mouse;
  s.pop_front();
  return true;
}

// A check or a pause ahead means the user looks at the screen first: no key waits.
bool KeyWaiting() {
  const auto& s = M().script;
  return !s.empty() && !s.front().key.empty();
}

bool LastKeyPasted() { return M().lastPasted; }

MouseEvent LastMouse() { return M().lastMouse; }

void WaitForInput(int timeoutMs) {
  RunChecks();
  auto& s = M().script;
  // Nothing further can arrive, so the exception ends a program that would otherwise wait forever.
  if (s.empty()) throw ScriptExhausted{};
  Step& step = s.front();
  if (!step.key.empty()) return;
  int64_t pass = step.pauseMs;
  // A negative timeout takes the whole pause. With 2000 ms left and a timeout of 500, the clock
  // gains 500 and 1500 stay in the step for the next call.
  if (timeoutMs >= 0 && timeoutMs < pass) pass = timeoutMs;
  M().clockMs += pass;
  step.pauseMs -= pass;
  if (step.pauseMs <= 0) s.pop_front();
}

int ShiftFlags() { return M().shiftFlags; }
void RingBell() { ++M().beeps; }
void PlayChirp() { ++M().chirps; }
void PrintLine(const std::string& cp437) { M().printed.push_back(cp437); }

DateTime Now() {
  auto& m = M();
  DateTime t = m.base;
  int64_t secs = m.clockMs / 1000;
  // 90000 seconds since midnight make one day and 3600 seconds: 01:00 on the following date.
  int64_t days = secs / 86400;
  secs %= 86400;
  t.hour = static_cast<int>(secs / 3600);
  t.minute = static_cast<int>(secs / 60 % 60);
  t.second = static_cast<int>(secs % 60);
  t.millisecond = static_cast<int>(m.clockMs % 1000);
  // Steps day by day so that month ends, leap days and the weekday all carry over correctly.
  for (int64_t i = 0; i < days; ++i) {
    t.weekday = (t.weekday + 1) % 7;
    if (++t.day > DaysInMonth(t.year, t.month)) {
      t.day = 1;
      if (++t.month > 12) {
        t.month = 1;
        ++t.year;
      }
    }
  }
  return t;
}

// Reads the same counter as Now, so a scripted pause advances both alike.
int64_t MonotonicMs() { return M().clockMs; }

}  // namespace platform::headless
