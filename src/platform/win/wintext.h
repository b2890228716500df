// Host text on Windows: the system speaks UTF-16, the program's host boundary is
// UTF-8 (internal to the Windows backend).
#pragma once
#include <string>

namespace platform::win {

std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& wide);
std::string Utf8(const wchar_t* wide);
// Set when the console asks the program to end (its window closed, a log-off): a
// wait that must not outlast that waits on it too (a HANDLE; null before start).
void* EndEvent();
// The system's message for an error code (CP437), without its line end.
std::string ErrorText(unsigned long code);

}  // namespace platform::win
