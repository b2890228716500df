// The temporary-file name, default and checked directories, directory lists.
#pragma once
#include <string>

namespace startup {

void ResolveTempName();
void DefaultDirectories();
void CheckSetupDirectories();
void ProbeDirectory(std::string& dir, const std::string& defaultDir, bool& changed);

}  // namespace startup
