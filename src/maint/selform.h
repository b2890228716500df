// The selection editor form and the packed form of a selection.
#pragma once
#include <string>

namespace maint {

// The command part of a menu line: initial input, input prompt, the mode character
// (only when there are commands) with the commands, and the sub-menu, joined by "∙";
// with a password, "»" and the scrambled password + "«" + that text.
std::string PackSelection(const std::string& password, const std::string& initialInput,
                          const std::string& inputPrompt, int mode,
                          const std::string& batchCommands, const std::string& subMenu);
// True for a name built from parameters at run time (%0, &3, %NAME%): such a name is
// never looked up or created while editing.
bool HasParameterMarker(const std::string& name);

// result: -1 aborted, 0 accepted with changes (the arguments rewritten), 1 accepted
// unchanged. addFlag: -1 for a new selection, 0 for an existing one.
void EditSelection(std::string& password, std::string& description, std::string& initialInput,
                   std::string& inputPrompt, int& mode, std::string& batchCommands,
                   std::string& subMenu, int& result, int addFlag);

}  // namespace maint
