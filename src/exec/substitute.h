// Parameters %0..%9 and %#, variables &0..&9, macros and environment references.
#pragma once
#include <string>

namespace exec {

inline std::string Parameters[11];  // 0..9 used
inline std::string Variables[11];   // 0..9 used
inline std::string ParameterLine;   // %#
inline std::string PasswordInForce;
inline std::string InitialInput, InputPrompt, BatchCommands, SubMenuName;
inline int ExecutionMode = 0;
inline std::string DirCache, DriveCache;

std::string Substitute(const std::string& text, bool withEnvironment);
// Only the environment pass (%NAME%).
std::string ExpandEnvironment(const std::string& text);
void SplitParameters();

}  // namespace exec
