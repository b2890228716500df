// The item scanner: walks, reads, replaces, inserts and deletes the items of a
// list packed into one string. One cursor, shared by every caller.
#pragma once
#include <string>

namespace common {

// ScanItem's options: bits, combined with |.
enum ScanOption : int {
  ScanPlain = 0,
  ScanSkipEmpty = 1,
  ScanEmptyWhenNone = 2,
  ScanRestartFront = 4,
  ScanRestartBack = 8,
  ScanStore = 16,
  ScanGrow = 32,
  ScanDelete = 64,
  ScanWrap = 128,
};

// ScanItem's index: a positive number is that item; these move the cursor.
enum ScanIndex : int {
  ScanNext = 0,
  ScanPrevious = -1,
  ScanLast = -2,
  ScanCurrent = -3,
  ScanFirst = -328,
};

// options: ScanOption bits.
void ScanItem(std::string& text, int index, int options, const std::string& separators,
              std::string& item, int& none);

}  // namespace common
