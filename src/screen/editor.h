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

// An edit's state and the insert/overwrite mode, kept while another field is edited
// in between, to resume the edit afterwards.
struct EditorSnapshot {
  EditorState state;
  bool overwrite = false;
};
EditorSnapshot SaveEditor();
void RestoreEditor(const EditorSnapshot& snapshot);

// Where and how a text is edited. The place is absolute for EditText and EditFieldAt,
// relative to the current window for EditField. The one-line fields (EditField,
// EditFieldAt) ignore height, maxLines, separator and the status place.
struct EditOptions {
  int row = 1, col = 1;
  int height = 1;         // lines shown
  int width = 1;          // columns shown
  int maxLen = 1;         // characters a line may hold
  int maxLines = 1;       // lines the text may hold
  char separator = '\0';  // between the lines in the text
  std::string allowed = {};  // the characters that may be typed; "" any
  int attr = 0;
  std::string exitKeys = {};  // characters, or character 0 + scan code for extended keys
  int flags = 0;                     // Edit... bits, or EditDisplayOnly
  int statusRow = 0, statusCol = 0;  // where line and column are shown; 0 nowhere
};

// Edits text in place until one of the exit keys is pressed. changed: -1 when text
// differs from its value before the first call of this edit, else 0. exitKey: the
// key code.
void EditText(std::string& text, const EditOptions& options, int& changed, int& exitKey);
// A one-line field at a position relative to the current window.
void EditField(std::string& text, const EditOptions& options, int& changed, int& exitKey);
// A one-line field at an absolute position.
void EditFieldAt(std::string& text, const EditOptions& options, int& changed, int& exitKey);

}  // namespace screen
