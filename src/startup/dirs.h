// The temporary-file name, default and checked directories, directory lists.
#pragma once
#include <string>

namespace startup {

inline std::string TempBase;
inline std::string SetupFileDir;
inline bool PersonalSetup = false;

void ResolveTempName();
void DefaultDirectories();
void CheckSetupDirectories();
void ProbeDirectory(std::string& dir, const std::string& defaultDir, bool& changed);
// mode 1 = first entry only, 0 = stop at the first hit, other = every entry.
void SearchPathList(const std::string& list, const std::string& fileName, int mode,
                    std::string& foundDir, int& status, int& error);
// false (with the file's bytes in content) when it exists; true when it does not.
bool OpenForReading(const std::string& path, std::string& content);

}  // namespace startup
