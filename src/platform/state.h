// State shared by the platform's own files (internal to platform/).
#pragma once
#include "platform/video.h"

namespace platform::state {

inline Cell Video[ScreenRows * ScreenCols];
struct DirtyRange {
  int from = 1, to = 0;  // empty when from > to
};
inline DirtyRange Dirty[ScreenRows];
inline bool Monochrome = false;
inline int CursorRow = 1, CursorCol = 1, CursorStart = 6, CursorEnd = 7;
inline bool CursorVisible = false;

}  // namespace platform::state
