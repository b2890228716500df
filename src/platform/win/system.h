// <windows.h> without the macros that would rename the platform's own calls
// (DeleteFile, FindFirstFile, ... are macros for their A/W forms there).
#pragma once
#include <windows.h>

#undef DeleteFile
#undef FindFirstFile
#undef FindNextFile
#undef GetCurrentDirectory
#undef ReplaceFile
