// A Windows console's input records to the program's key strings and BIOS shift
// flags. Pure (no system header), so that every build tests it: the Windows
// backend copies the fields of its records into these structs.
#pragma once
#include <cstdint>
#include <string>

#include "platform/console.h"

namespace platform::consolekeys {

// dwControlKeyState bits, as the console reports them.
inline constexpr uint32_t RightAlt = 0x0001, LeftAlt = 0x0002, RightCtrl = 0x0004,
                          LeftCtrl = 0x0008, Shift = 0x0010, NumLock = 0x0020,
                          ScrollLock = 0x0040, CapsLock = 0x0080, Enhanced = 0x0100;

struct KeyRecord {
  bool down = true;
  uint16_t virtualKey = 0;
  uint16_t scanCode = 0;
  char32_t character = 0;  // the UTF-16 unit(s) joined; 0 when the key gives none
  uint32_t controlState = 0;
};

// What a key record gives: a key string, nothing (a release, a modifier alone, a
// combination the PC keyboard has no code for), or a character CP437 lacks.
enum class KeyResult { Key, None, Rejected };
KeyResult TranslateKey(const KeyRecord& record, std::string& key);

// dwButtonState and dwEventFlags of a mouse record.
inline constexpr uint32_t LeftButton = 0x0001;
inline constexpr uint32_t MouseMoved = 0x0001, DoubleClick = 0x0002, MouseWheeled = 0x0004,
                          MouseHWheeled = 0x0008;

struct MouseRecord {
  int x = 0, y = 0;  // 0-based cell
  uint32_t buttons = 0;
  uint32_t flags = 0;
};

// A press of the left button (the button was up before, or a double click) or a
// turn of the wheel; None for motion, releases and the other buttons.
// leftWasDown: the left button's state at the previous record, updated here.
MouseEvent TranslateMouse(const MouseRecord& record, bool& leftWasDown);

// BIOS shift flags (INT 16h 02h) from a control key state; the console does not
// tell the left shift from the right one, so a shift counts as the left one.
int BiosShiftFlags(uint32_t controlState);

}  // namespace platform::consolekeys
