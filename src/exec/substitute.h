// Parameters %0..%9 and %#, variables &0..&9, macros and environment references.
#pragma once
#include <string>

namespace exec {

inline std::string Parameters[11];  // 0..9 used
inline std::string Variables[11];   // 0..9 used
// Which variables hold text typed at an input prompt (assigned from a parameter or
// from another such variable): the sh dialect inserts those as data, like %0.
inline bool VariableTyped[11] = {};
inline std::string ParameterLine;   // %#
inline std::string InitialInput, InputPrompt, BatchCommands, SubMenuName;
inline int ExecutionMode = 0;
inline std::string DirCache, DriveCache;

std::string Substitute(const std::string& text, bool withEnvironment);
// The same; typed is set when a parameter, %# or a typed variable went in.
std::string Substitute(const std::string& text, bool withEnvironment, bool& typed);
// Only the environment pass (%NAME%).
// cut is set when a value was left out because the text would grow too long.
std::string ExpandEnvironment(const std::string& text, bool& cut);
// Only the environment pass (%NAME%).
std::string ExpandEnvironment(const std::string& text);
void SplitParameters();

}  // namespace exec
