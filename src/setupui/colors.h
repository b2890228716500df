// Colour setup: the category list, the five-colour lists and the colour chart.
#pragma once
#include <string>

namespace setupui {

// Kinds of ColorCategory: which of the edited windows stand on the screen.
inline constexpr int KindUserMenus = 0;    // the user menu behind the dialogue
inline constexpr int KindSystemMenus = -1; // the pop-up windows of the dialogue itself
inline constexpr int KindNotShown = 1;     // windows that are not open now

inline constexpr int CategoryCount = 8;
// Category list entry n (1..8).
std::string CategoryEntryText(int n);
// Entry n (1..5) of a category's five-colour list.
std::string ColorEntryText(int kind, int n);

// The category list, from the setup menu; returns on Esc.
void ColorCategoryList();
// A category's five colours, c1..c5 in entry order; returns on Esc.
void ColorCategory(int kind, int& c1, int& c2, int& c3, int& c4, int& c5);
// Shows the chart of the 128 attributes and asks for a number; changed is true
// when the colour differs from before.
void ColorChart(int& colour, const std::string& name, bool& changed);

// The chart's 8 rows of 64 cells: the numbers 0..127, four cells each, and their
// attributes (each number in the attribute it names).
std::string ChartCharacters();
const std::string& ChartAttributes();

}  // namespace setupui
