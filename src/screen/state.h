// Every mutable global of the subsystem in one struct, so that a new process or a
// test starts them all afresh with one assignment (screen::Global = {}); the names
// the code uses refer to its members.
#pragma once
#include <string>

#include "screen/choice.h"
#include "screen/editor.h"
#include "screen/keyboard.h"
#include "screen/windows.h"

namespace screen {

struct Globals {
  ChoiceLevelEntry ChoiceLevel[MaxChoiceLevels + 1];  // 1..5
  int ChoiceLevelCount = 0;
  int CurrentChoiceLevel = 0;
  ChoiceLayoutState ChoiceLayout;
  // The shared menu-bar array: items 1..count, descriptions count+1..2*count.
  std::string MenuBar[25];
  // Set by the field editor while it runs, and its insert/overwrite mode; the status
  // line shows both.
  bool EditorActive = false;
  bool OverwriteMode = false;
  EditorState Editor;
  // Keys handed out before the real keyboard is read (/K, programmable keys, the
  // choice list's pushed-back key). An extended key is 0 + scan code.
  std::string PendingKeys;
  // The raw key string most recently delivered by WaitKey.
  std::string LastKey;
  // Set by a field editor right before it asks for a key: pasted text is typed
  // text for it. WaitKey takes the flag (resets it) when it starts; any other wait
  // never gets a pasted key, so a paste chooses and answers nothing.
  bool PasteWanted = false;
  // The key WaitKey delivered last came from a paste (typed text, never a command).
  bool KeyPasted = false;
  // Set by the choice list right before it asks for a key: it takes mouse keys.
  // WaitKey takes the flag; every other wait passes mouse keys over.
  bool MouseWanted = false;
  CursorState Cursor;
  WindowEntry WindowStack[MaxWindows + 1];  // 1..8
  int WindowCount = 0;
  int CurrentWindow = 0;
  std::string WholeScreenChars;
  std::string WholeScreenAttrs;  // the screen saver's copy
  // The adapter as InitWindows found it: mode 7 is monochrome (segment B000h).
  int VideoModeNumber = 3;
  int VideoSegment = 0xB800;
  bool RetraceWait = true;
};
inline Globals Global;

inline ChoiceLevelEntry (&ChoiceLevel)[MaxChoiceLevels + 1] = Global.ChoiceLevel;
inline int& ChoiceLevelCount = Global.ChoiceLevelCount;
inline int& CurrentChoiceLevel = Global.CurrentChoiceLevel;
inline ChoiceLayoutState& ChoiceLayout = Global.ChoiceLayout;
inline std::string (&MenuBar)[25] = Global.MenuBar;
inline bool& EditorActive = Global.EditorActive;
inline bool& OverwriteMode = Global.OverwriteMode;
inline EditorState& Editor = Global.Editor;
inline std::string& PendingKeys = Global.PendingKeys;
inline std::string& LastKey = Global.LastKey;
inline bool& PasteWanted = Global.PasteWanted;
inline bool& KeyPasted = Global.KeyPasted;
inline bool& MouseWanted = Global.MouseWanted;
inline CursorState& Cursor = Global.Cursor;
inline WindowEntry (&WindowStack)[MaxWindows + 1] = Global.WindowStack;
inline int& WindowCount = Global.WindowCount;
inline int& CurrentWindow = Global.CurrentWindow;
inline std::string& WholeScreenChars = Global.WholeScreenChars;
inline std::string& WholeScreenAttrs = Global.WholeScreenAttrs;
inline int& VideoModeNumber = Global.VideoModeNumber;
inline int& VideoSegment = Global.VideoSegment;
inline bool& RetraceWait = Global.RetraceWait;

}  // namespace screen
