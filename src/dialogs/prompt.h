// The bottom-line value prompt, entry validation and the shared entry history.
#pragma once
#include <string>

namespace dialogs {

inline constexpr int EntryHistoryLimit = 500;
// Earlier accepted values, oldest first, separated by "■".
inline std::string EntryHistory;

void PromptField(std::string& value, const std::string& question, int flags, int width,
                 bool& cancelled);
void ValidateEntry(std::string& value, int flags, std::string& message, bool& cancelled);
void EditNumberField(int& number, const std::string& question, int flags, int width,
                     bool& cancelled);

}  // namespace dialogs
