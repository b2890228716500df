// The terminal backend behind console.h and video.h (internal to platform/).
#pragma once
#include <cstdint>
#include <string>

#include "platform/video.h"

namespace platform::tty {

bool Start(std::string& error);
void Stop();
void Suspend();
void Resume();
bool PollKey(std::string& key);
void WaitForInput(int timeoutMs);
int ShiftFlags();
void Beep();
void Chirp();
bool MonochromeTerminal();
// Renders the video memory: sends cells that differ from the last frame sent.
void Render(const Cell* cells, int cursorRow, int cursorCol, bool cursorVisible,
            int cursorStart, int cursorEnd);
void Invalidate();
void PrintLine(const std::string& utf8);

}  // namespace platform::tty
