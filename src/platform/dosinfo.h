// The DOS version the program reports and the program's own file.
#pragma once
#include <string>

namespace platform {

void GetDosVersion(int& major, int& minor);  // 5.00
// The running program's own file as a DOS path ("" when no drive holds it).
std::string ProgramFile();
// The host directory (CP437) that holds the running program's file, "" when unknown.
std::string ProgramHostDir();

}  // namespace platform
