// The item scanner: walks, reads, replaces, inserts and deletes the items of a
// list packed into one string. One cursor, shared by every caller.
#pragma once
#include <string>

namespace common {

inline constexpr int ScanSkipEmpty = 1;
inline constexpr int ScanEmptyWhenNone = 2;
inline constexpr int ScanRestartFront = 4;
inline constexpr int ScanRestartBack = 8;
inline constexpr int ScanStore = 16;
inline constexpr int ScanGrow = 32;
inline constexpr int ScanDelete = 64;
inline constexpr int ScanWrap = 128;

inline constexpr int ScanNext = 0;
inline constexpr int ScanPrevious = -1;
inline constexpr int ScanLast = -2;
inline constexpr int ScanCurrent = -3;
inline constexpr int ScanFirst = -328;

void ScanItem(std::string& text, int index, int options, const std::string& separators,
              std::string& item, int& none);

}  // namespace common
