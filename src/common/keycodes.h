// Key codes: an ordinary key is its character code, an extended key 255 + its
// BIOS scan code. A key string is one character, or character 0 + scan code.
#pragma once
#include <string>

namespace common {

inline constexpr int KeyNone = 255;
inline constexpr int KeyBackspace = 8;
inline constexpr int KeyTab = 9;
inline constexpr int KeyEnter = 13;
inline constexpr int KeyEsc = 27;
inline constexpr int KeyCtrlA = 1;
inline constexpr int KeyCtrlD = 4;
inline constexpr int KeyCtrlR = 18;
inline constexpr int KeyCtrlS = 19;

inline constexpr int KeyShiftTab = 270;
inline constexpr int KeyF1 = 314;
inline constexpr int KeyF10 = 323;
inline constexpr int KeyHome = 326;
inline constexpr int KeyUp = 327;
inline constexpr int KeyPgUp = 328;
inline constexpr int KeyLeft = 330;
inline constexpr int KeyRight = 332;
inline constexpr int KeyEnd = 334;
inline constexpr int KeyDown = 335;
inline constexpr int KeyPgDn = 336;
inline constexpr int KeyIns = 337;
inline constexpr int KeyDel = 338;
inline constexpr int KeyCtrlLeft = 370;
inline constexpr int KeyCtrlRight = 371;
inline constexpr int KeyCtrlEnd = 372;
inline constexpr int KeyCtrlPgDn = 373;
inline constexpr int KeyCtrlHome = 374;
inline constexpr int KeyCtrlPgUp = 387;
// A mouse event (no BIOS key): where and what the platform tells (LastMouseEvent).
inline constexpr int KeyMouse = 495;

// BIOS scan codes.
inline constexpr int ScanF1 = 59;
inline constexpr int ScanF10 = 68;
inline constexpr int ScanShiftTab = 15;
inline constexpr int ScanHome = 71, ScanUp = 72, ScanPgUp = 73, ScanLeft = 75, ScanRight = 77;
inline constexpr int ScanEnd = 79, ScanDown = 80, ScanPgDn = 81, ScanIns = 82, ScanDel = 83;
inline constexpr int ScanCtrlLeft = 115, ScanCtrlRight = 116, ScanCtrlEnd = 117;
inline constexpr int ScanCtrlPgDn = 118, ScanCtrlHome = 119, ScanCtrlPgUp = 132;
inline constexpr int ScanMouse = KeyMouse - 255;

// Scan codes of the letters A..Z, in alphabetical order (Alt+letter).
inline constexpr unsigned char LetterScanCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                      36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                      31, 20, 22, 47, 17, 45, 21, 44};

// The key string of an extended key.
inline std::string ExtendedKey(int scanCode) {
  return std::string(1, '\0') + static_cast<char>(scanCode);
}

// The key string of a key code (inverse of GetKeyCode).
inline std::string KeyString(int code) {
  if (code > 255) return ExtendedKey(code - 255);
  return std::string(1, static_cast<char>(code));
}

// The key code of a key string ("" gives KeyNone).
inline int KeyCode(const std::string& key) {
  if (key.empty()) return KeyNone;
  if (key.size() >= 2 && key[0] == '\0') return 255 + static_cast<unsigned char>(key[1]);
  return static_cast<unsigned char>(key[0]);
}

}  // namespace common
