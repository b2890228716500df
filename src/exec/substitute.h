// Parameters %0..%9 and %#, variables &0..&9, macros and environment references.
#pragma once
#include <string>

namespace exec {

// The parameters, variables and unpacked fields are members of exec::Global
// (exec/state.h).
std::string Substitute(const std::string& text, bool withEnvironment);
// The same; typed is set when a parameter, %# or a typed variable went in.
std::string Substitute(const std::string& text, bool withEnvironment, bool& typed);
// Only the environment pass (%NAME%); cut is set when a value was left out because
// the text would grow too long.
std::string ExpandEnvironment(const std::string& text);
std::string ExpandEnvironment(const std::string& text, bool& cut);
void SplitParameters();

}  // namespace exec
