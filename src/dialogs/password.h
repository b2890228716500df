// Stored passwords: the scrambler and its two keys.
#pragma once
#include <string>

namespace dialogs {

// The two 9-character scrambling keys; set at start-up (QUADRANT_MENU_KEY and
// QUADRANT_SELECTION_KEY replace the built-in defaults).
inline std::string MenuKey;
inline std::string SelectionKey;

std::string Scramble(const std::string& key, const std::string& text);

// True when no password is set or the user gave it (or the creator password);
// false when the user pressed Esc.
bool CheckPassword(const std::string& prompt, const std::string& stored);

}  // namespace dialogs
