// Small helpers shared by the fuzz targets.
#pragma once
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// A property of the target: when it does not hold, the place is named and the run ends.
#define FUZZ_REQUIRE(condition)                                                          \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: %s does not hold\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (0)

namespace fuzzsupport {

// A private temporary directory, removed when the process ends.
inline std::string TempDir(const char* prefix) {
  std::string tmpl =
      (std::filesystem::temp_directory_path() / (std::string(prefix) + "_XXXXXX")).string();
  if (!mkdtemp(tmpl.data())) std::abort();
  static std::vector<std::string> made;
  if (made.empty())
    std::atexit([] {
      std::error_code ignored;
      for (auto& d : made) std::filesystem::remove_all(d, ignored);
    });
  made.push_back(tmpl);
  return tmpl;
}

inline std::string Bytes(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// An environment value holds no NUL: the text up to the first one.
inline std::string EnvText(const std::string& s) { return s.substr(0, s.find('\0')); }

// setenv keeps every value it was ever given, which a fuzzer's millions of values
// would turn into gigabytes: each variable gets one buffer of its own instead,
// rewritten in place and handed over with putenv.
inline void SetEnv(const char* name, const std::string& value) {
  struct Slot {
    std::string name;
    std::vector<char> buffer;
  };
  static std::vector<Slot> slots;
  Slot* slot = nullptr;
  for (auto& s : slots)
    if (s.name == name) slot = &s;
  if (!slot) {
    // A slot may move when the list grows; its buffer's storage does not.
    slots.push_back(Slot{name, std::vector<char>(512 * 1024)});
    slot = &slots.back();
  }
  std::string entry = slot->name + "=" + EnvText(value);
  if (entry.size() >= slot->buffer.size()) entry.resize(slot->buffer.size() - 1);
  std::copy(entry.begin(), entry.end(), slot->buffer.begin());
  slot->buffer[entry.size()] = '\0';
  putenv(slot->buffer.data());
}
inline void ClearEnv(const char* name) { unsetenv(name); }

// The input cut into parts at every byte `mark`.
inline std::vector<std::string> Split(const std::string& s, char mark) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t at = s.find(mark, start);
    if (at == std::string::npos) {
      parts.push_back(s.substr(start));
      return parts;
    }
    parts.push_back(s.substr(start, at - start));
    start = at + 1;
  }
}

}  // namespace fuzzsupport
