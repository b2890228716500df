// Keyboard input, screen saver, cursor and sound.
#pragma once
#include <string>

namespace screen {

// The cursor as the last PlaceCursor left it (-1 arguments keep these).
struct CursorState {
  int row = 0, col = 0, visible = 0, startLine = 0, endLine = 0;
};

// The keys handed out before the keyboard's: replaced, or more behind them.
void SetPendingKeys(const std::string& keys);
void QueueKeys(const std::string& keys);
void WaitKey(std::string& key);
// A key is there to be read: a queued one or one typed ahead. Never waits.
bool KeyWaiting();
void GetKeyCode(int& code);
void PlaceCursor(int row, int col, int visible, int startLine, int endLine);
void ShowEditCursor(int row, int col);
void Chirp();
void Beep();

}  // namespace screen
