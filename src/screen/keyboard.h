// Keyboard input, screen saver, cursor and sound.
#pragma once
#include <string>

namespace screen {

// Keys handed out before the real keyboard is read (/K, programmable keys, the
// choice list's pushed-back key). An extended key is 0 + scan code.
inline std::string PendingKeys;
// The raw key string most recently delivered by WaitKey.
inline std::string LastKey;
// Set by a field editor right before it asks for a key: pasted text is typed
// text for it. WaitKey takes the flag (resets it) when it starts; any other wait
// never gets a pasted key, so a paste chooses and answers nothing.
inline bool PasteWanted = false;

// The cursor as the last PlaceCursor left it (-1 arguments keep these).
struct CursorState {
  int row = 0, col = 0, visible = 0, startLine = 0, endLine = 0;
};
inline CursorState Cursor;

void WaitKey(std::string& key);
void GetKeyCode(int& code);
void PlaceCursor(int row, int col, int visible, int startLine, int endLine);
void ShowEditCursor(int row, int col);
void Chirp();
void Beep();

}  // namespace screen
