// The few POSIX calls the tests use, for the Windows build (force-included there):
// environment variables and temporary directories.
#pragma once
#ifdef _WIN32
#include <direct.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include "platform/win/system.h"  // <windows.h> without its renaming macros

#include <string>

// The program reads the wide environment: values are UTF-8 here, as on POSIX.
inline std::wstring WideOf(const char* utf8) {
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  std::wstring out(n > 0 ? n - 1 : 0, L'\0');
  if (n > 1) MultiByteToWideChar(CP_UTF8, 0, utf8, -1, out.data(), n);
  return out;
}

inline int setenv(const char* name, const char* value, int overwrite) {
  if (!overwrite && getenv(name)) return 0;
  return _wputenv_s(WideOf(name).c_str(), WideOf(value).c_str());
}

inline int unsetenv(const char* name) { return _wputenv_s(WideOf(name).c_str(), L""); }

inline char* mkdtemp(char* pattern) {
  size_t n = strlen(pattern), x = n;
  while (x > 0 && pattern[x - 1] == 'X') --x;
  static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  static unsigned long long seed = GetTickCount64() ^ (GetCurrentProcessId() * 2654435761ull);
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (size_t i = x; i < n; ++i) {
      seed = seed * 6364136223846793005ull + 1442695040888963407ull;
      pattern[i] = letters[(seed >> 33) % 36];
    }
    if (_mkdir(pattern) == 0) return pattern;
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}
#endif
