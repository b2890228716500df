#include "common/scanner.h"

#include <algorithm>

#include "common/text.h"

namespace common {

namespace {

// The one cursor: s is the separator before the current item (0 for the first),
// e the separator after it (length + 1 for the last); s = e means between items.
int CachedLength = 0;
int S = 0;
int E = 0;

bool IsSeparator(const std::string& text, int pos, const std::string& separators) {
  return separators.find(text[pos - 1]) != std::string::npos;
}

// The cursor may come from another text: keep it inside this one.
void KeepInside(const std::string& text) {
  int limit = common::Len(text) + 1;
  E = std::clamp(E, 0, limit);
  S = std::clamp(S, 0, E);
}

void StepNext(std::string& text, int options, const std::string& separators) {
  for (;;) {
    S = E;
    int length = common::Len(text);
    if (length > 0 && S <= length) {
      E = S + 1;
      while (E <= length && !IsSeparator(text, E, separators)) ++E;
      if ((options & ScanSkipEmpty) && E - S - 1 == 0) continue;
      return;
    }
    if ((options & ScanGrow) && !(options & ScanSkipEmpty) && !separators.empty()) {
      text += separators[0];
      continue;
    }
    return;  // past the end: no item
  }
}

void StepPrevious(std::string& text, int options, const std::string& separators) {
  for (;;) {
    E = S;
    if (E > 0 && !text.empty()) {  // an empty text has no items, not one empty one
      S = E - 1;
      while (S > 0 && !IsSeparator(text, S, separators)) --S;
      if ((options & ScanSkipEmpty) && E - S - 1 == 0) continue;
      return;
    }
    if ((options & ScanGrow) && !(options & ScanSkipEmpty) && !separators.empty()) {
      text.insert(text.begin(), separators[0]);
      S = 0;
      E = 1;
    }
    return;
  }
}

}  // namespace

void ScanItem(std::string& text, int index, int options, const std::string& separators,
              std::string& item, int& none) {
  KeepInside(text);
  char separator = separators.empty() ? '\0' : separators[0];

  if (options & ScanStore) {
    if (text.empty()) {
      text = item;
    } else {
      if (S == E) {
        if (S == 0) {
          text.insert(text.begin(), separator);
        } else {
          // Between items anywhere but the front counts as after the last one.
          S = common::Len(text) + 1;
          text += separator;
        }
        E = S + 1;
      }
      text = common::Left(text, S) + item + common::Mid(text, E);
      E = S;
      StepNext(text, options, separators);
    }
  }

  if ((options & ScanDelete) && !text.empty() && S != E) {
    int length = common::Len(text);
    if (S == 0)
      text = common::Mid(text, E + 1);
    else if (E >= length + 1)
      text = common::Left(text, S - 1);
    else
      text = common::Left(text, S) + common::Mid(text, E + 1);
    if (S > common::Len(text) + 1) S = common::Len(text) + 1;
    E = S;
    StepNext(text, options, separators);
  }

  CachedLength = common::Len(text);
  KeepInside(text);
  if (options & ScanRestartFront)
    S = E = 0;
  else if (options & ScanRestartBack)
    S = E = CachedLength + 1;

  none = 0;
  if (index > 0) {
    S = E = 0;
    for (int i = 0; i < index; ++i) {
      StepNext(text, options, separators);
      if (S == E && !(options & ScanGrow)) break;  // ran off the end: stays there
    }
  } else if (index == 0 || index == -335) {
    StepNext(text, options, separators);
  } else if (index == -1 || index == -327) {
    StepPrevious(text, options, separators);
  } else if (index == -2 || index == -336) {
    S = E = common::Len(text) + 1;
    StepPrevious(text, options, separators);
  } else if (index == -328) {
    S = E = 0;
    StepNext(text, options, separators);
  }
  // Any other index stays on the current item.

  if (E - S - 1 < 0) {
    if ((options & ScanWrap) && !text.empty()) {
      if (S == 0)
        StepNext(text, options, separators);
      else
        StepPrevious(text, options, separators);
    }
    none = -1;
    if (options & ScanEmptyWhenNone) item.clear();
  } else {
    item = common::Mid(text, S + 1, E - S - 1);
  }
}

}  // namespace common
