// The field editor: one-line fields of forms and prompts, and the multi-line text of
// a selection's batch commands.
#pragma once
#include <string>

namespace screen {

// Option bits of EditText's flags.
inline constexpr int EditKeepOnFirstKey = 1;  // the first printable key does not empty the line
inline constexpr int EditPastEnd = 2;         // the cursor may stand on maxLen + 1
inline constexpr int EditOverwrite = 4;       // start in overwrite mode
inline constexpr int EditResume = 8;          // continue the previous edit where it stopped
inline constexpr int EditKeepMode = 16;       // keep the current insert/overwrite mode
inline constexpr int EditCursorHome = 32;     // start with the cursor on column 1
inline constexpr int EditConcealed = 64;      // a one-line field shows one "-" per character
inline constexpr int EditDisplayOnly = -1;    // draw and return without reading keys

// What survives between calls, so that an edit can be resumed with EditResume.
struct EditorState {
  int cursorCol = 1;
  int currentLine = 1;
  int firstCol = 1;   // first column shown
  int firstLine = 1;  // first line shown
  std::string initialText;
  bool drawn = false;  // the area of a multi-line text has been drawn
};

// Edits text in place at an absolute position until one of exitKeys (characters, or
// character 0 + scan code for extended keys) is pressed. changed: -1 when text differs
// from its value before the first call of this edit, else 0. exitKey: the key code.
void EditText(std::string& text, int row, int col, int height, int width, int maxLen,
              int maxLines, const std::string& separator, int attr, const std::string& allowed,
              const std::string& exitKeys, int flags, int& changed, int& exitKey, int statusRow,
              int statusCol);
// A one-line field at a position relative to the current window.
void EditField(int maxLen, int width, const std::string& allowed, int row, int col, int attr,
               const std::string& exitKeys, int flags, std::string& text, int& changed,
               int& exitKey);
// A one-line field at an absolute position.
void EditFieldAt(int maxLen, int width, const std::string& allowed, int row, int col, int attr,
                 const std::string& exitKeys, int flags, std::string& text, int& changed,
                 int& exitKey);

}  // namespace screen
