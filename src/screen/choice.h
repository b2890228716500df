// The choice list: items laid out in the current window, a highlight bar, choice by
// identifier key; nested levels; the one-row menu bar on top of it.
#pragma once
#include <string>

namespace screen {

inline constexpr int MaxChoiceLevels = 5;

// Item arrays are indexed from 1; entry 0 is unused.

void ChoiceLevelPush(int idAttr, int itemAttr, int barAttr);
void ChoiceLevelPop();
void ChoiceListInit(int item, const std::string* items, int count, int itemWidth, int idType,
                    int columns);
void ChoiceListRun(int& choice, int& cur, int& key, const std::string* items, int moveExit);
void ChoiceListSetCurrent(int item, const std::string* items);
void ChoiceListShow(int item, const std::string* items, int highlight);

// The shared menu-bar array: items 1..count, descriptions count+1..2*count.
inline std::string MenuBar[25];
void ChoiceMenuBegin(const std::string& title, int count, int itemWidth, int gap, int item);
void ChoiceMenuRun(int& choice, int descOffset, const std::string* items);

}  // namespace screen
