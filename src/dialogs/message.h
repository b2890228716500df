// Numbered messages and yes/no questions in the window on rows 22..24.
#pragma once
#include <string>

namespace dialogs {

// Reports a dialogue given up (true) or gone through (false) to the caller.
void SetCancelled(bool cancelled);
void ShowMessage(int number, const std::string& text);
// Returns "Y", "N" or the Esc character.
std::string AskConfirm(const std::string& question);

}  // namespace dialogs
