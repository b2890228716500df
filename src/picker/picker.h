// The file and directory picker: a pop-up grid of the names matching a pattern,
// with a walk through the sub-directories (path mode) or menu names (menu mode).
#pragma once
#include <string>
#include <vector>

namespace picker {

inline constexpr int MaxFiles = 1000;
inline constexpr int MaxDirectories = 500;
// Bit 16 of a find entry's attribute.
inline constexpr int DirectoryAttribute = 16;

// Sets the hooks through which the layers below reach this one (common/hooks.h).
void InstallHooks();

// result: the picked entry ("" when none): directory + name in path mode, the name
// without extension in menu mode. status: -1 after Esc, else the status of the last
// directory read (0 entries, 2 none, or a DOS error). An empty title shows the
// directory and pattern, following the directory as the user changes it.
void PickFile(std::string& result, const std::string& pattern, bool menuMode, int& status,
              const std::string& title);

// Fills names[1..count] (entry 0 unused) with up to limit entries matching pattern,
// sorted in byte order; width is the longest name. attributes 16 keeps only
// sub-directories ("." left out). status: 0 entries, 2 none, else the DOS error.
// More than limit entries: message 904, and the rest of the directory is not read.
void ReadDirectory(std::vector<std::string>& names, int& count, int& width, int limit,
                   const std::string& pattern, int attributes, int& status, bool dropExtension);

}  // namespace picker
