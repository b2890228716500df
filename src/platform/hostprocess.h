// What both backends' process calls share (hostprocess.cc), and the primitives
// each backend gives it.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// The program's name and arguments (host text) as the backend's SetCommandLine
// found them.
void SetArguments(std::string name, std::vector<std::string> args);
// A host PATH as a DOS list: ";" between the DOS paths of mapped drives, the rest
// dropped; unquote: an entry in double quotes stands for the text inside them.
// Kept until the value or the drive table changes (asked on every run).
std::string DosPathList(const std::string& hostList, char separator, bool unquote);

// Backend: fills bytes from the system's random source; false when there is none.
bool SystemRandom(unsigned char* bytes, size_t count);
// Backend: one line to the system's log (LogLine, when not headless).
void SystemLogLine(const std::string& line);

}  // namespace platform
