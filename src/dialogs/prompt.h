// The bottom-line value prompt, entry validation and the shared entry history.
#pragma once
#include <string>

namespace dialogs {

// Kinds of value (bits combine).
inline constexpr int FieldNumeric = 1;         // added by EditNumberField
inline constexpr int FieldDirectory = 2;       // one directory: "\" appended, must exist
inline constexpr int FieldRequired = 4;        // empty or blank is refused
inline constexpr int FieldColour = 8;          // 1..127, foreground unlike background
inline constexpr int FieldDrive = 16;          // must start with a drive and ":\"
inline constexpr int FieldUpper = 32;          // the accepted value is upper-cased
inline constexpr int FieldConcealed = 64;      // new-password form: masked, no history
inline constexpr int FieldDirectoryList = 128; // directories separated by ";"
inline constexpr int FieldOutputFile = 256;    // overwriting an existing file is confirmed
inline constexpr int FieldInputFile = 512;     // the file must exist
inline constexpr int FieldMenuName = 2048;     // at most 8 characters, a valid name
inline constexpr int FieldExpanded = 8192;     // checks look at %NAME% expanded
inline constexpr int FieldEnvironment = 16384; // a value holding %NAME% is taken unchecked

inline constexpr int EntryHistoryLimit = 500;

// Asks for one value on rows 22..24 with the question on the top border. On Esc
// cancelled is true and value keeps its old contents.
// The input history as a restart file brings it back, cut to its limit.
void SetEntryHistory(const std::string& history);

void PromptField(std::string& value, const std::string& question, int flags, int width,
                 bool& cancelled);
// message: the reason the value is refused, empty when it is valid; cancelled: the
// user declined a follow-up question.
void ValidateEntry(std::string& value, int flags, std::string& message, bool& cancelled);
void EditNumberField(int& number, const std::string& question, int flags, int width,
                     bool& cancelled);

}  // namespace dialogs
