// Placeholder terminal backend; replaced by the real one.
#include "platform/tty.h"

#include <cstdio>

namespace platform::tty {

// Fails on every call and puts the reason in error.
bool Start(std::string& error) {
  error = "no terminal backend";
  return false;
}
void Stop() {}
void Suspend() {}
void Resume() {}
bool PollKey(std::string&) { return false; }
void WaitForInput(int) {}
int ShiftFlags() { return 0; }
void Beep() {}
void Chirp() {}
bool MonochromeTerminal() { return false; }
void Render(const Cell*, int, int, bool, int, int) {}
void Invalidate() {}
// Adds the newline itself, so utf8 comes without one; going through %s keeps a percent sign in the
// text literal.
void PrintLine(const std::string& utf8) { std::printf("%s\n", utf8.c_str()); }

}  // namespace platform::tty
