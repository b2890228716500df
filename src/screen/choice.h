// The choice list: items laid out in the current window, a highlight bar, choice by
// identifier key; nested levels; the one-row menu bar on top of it.
#pragma once
#include <string>

namespace screen {

inline constexpr int MaxChoiceLevels = 5;
// A grid (identifier type 4) holds every name the file picker reads; the lists
// with identifiers keep their own limits.
inline constexpr int MaxGridItems = 1000;

// Item arrays are indexed from 1; entry 0 is unused.

// How a list's items are identified; the first three are a menu's types, stored in
// its file as the digit.
enum IdType : int {
  IdAlphaNumeric = 0,  // A..Z then 0..9
  IdFirstLetter = 1,   // the item's first character
  IdNumeric = 2,       // 1, 2, 3 ...
  IdKeyLabel = 3,      // the item's first byte is its key's code (the keys list)
  IdGrid = 4,          // no identifiers, items in a grid (the file list)
};

struct ChoiceLevelEntry {
  int idAttr = 0, itemAttr = 0, barAttr = 0;
  int current = 1;       // highlighted item
  int count = 0;         // items given by the caller
  int displayWidth = 0;  // item width plus the identifier overhead
  int idType = IdAlphaNumeric;  // an IdType
  int columns = 0;       // 0 from the height, >0 that many, <0 one row with that gap
  int firstShown = 1;
  int previousLevel = 0;
};

// Layout of the level laid out last.
enum class ChoiceRedraw { None, Full, TopRow, BottomRow };
struct ChoiceLayoutState {
  int n = 0;                // items after the type limits
  int columns = 1, rows = 0, perPage = 0;
  int columnWidth = 1, topOffset = 0, leftOffset = 0;
  ChoiceRedraw redraw = ChoiceRedraw::None;
  bool valid = false;
  int level = 0;
};

void ChoiceLevelPush(int idAttr, int itemAttr, int barAttr);
void ChoiceLevelPop();
// idType: an IdType.
void ChoiceListInit(int item, const std::string* items, int count, int itemWidth, int idType,
                    int columns);
void ChoiceListRun(int& choice, int& cur, int& key, const std::string* items, int moveExit);
void ChoiceListSetCurrent(int item, const std::string* items);
void ChoiceListShow(int item, const std::string* items, int highlight);

// One entry of the shared menu-bar array (items 1..count, descriptions behind them).
void SetMenuBarItem(int index, const std::string& text);
void ChoiceMenuBegin(const std::string& title, int count, int itemWidth, int gap, int item);
void ChoiceMenuRun(int& choice, int descOffset, const std::string* items);

}  // namespace screen
