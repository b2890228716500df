// The program's own process: command line, environment, ending.
#pragma once
#include <string>
#include <vector>

namespace platform {

// Keeps argv for CommandTail (called once by main).
void SetCommandLine(int argc, char** argv);
// The command words joined by one blank each, converted to CP437 (the DOS tail).
std::string CommandTail();

// Environment as the program sees it, in CP437: PATH as a DOS list, HOME as a DOS
// path. Name compared as given (callers upper-case it). Empty when unset.
std::string GetEnv(const std::string& name);

// Ends the process with the terminal restored. The headless platform throws
// headless::ProcessEnded instead, so tests can catch it.
[[noreturn]] void EndProcess(int status);

}  // namespace platform
