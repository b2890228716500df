// Numbered messages and yes/no questions in the window on rows 22..24.
#pragma once
#include <string>

namespace dialogs {

// True when the last message was dismissed with Esc.
inline bool Cancelled = false;

void ShowMessage(int number, const std::string& text);
// Returns "Y", "N" or the Esc character.
std::string AskConfirm(const std::string& question);

}  // namespace dialogs
