// Placing a selection into the arrays of a menu: moving entries, After, Before and
// Replace at every kind of position.
#include <gtest/gtest.h>

#include <string>

#include "maint/maintain.h"
#include "menus/menufile.h"

namespace {

using namespace maint;
using menus::ShiftEntries;

// The arrays from "abc" (entry i is letter i), and back.
void Fill(const std::string& letters, std::string entries[]) {
  for (size_t i = 0; i < letters.size(); ++i) entries[i + 1] = std::string(1, letters[i]);
}
std::string Letters(const std::string entries[], int count) {
  std::string out;
  for (int i = 1; i <= count; ++i) out += entries[i];
  return out;
}

TEST(ShiftEntries, MovesEachWayWithoutTouchingTheRest) {
  struct Case {
    int first, last, step;
    std::string after;
  } cases[] = {
      {2, 4, 1, "acdee"},   // entries 3..5 one down: the delete of entry 2
      {6, 4, -1, "abccde"},  // entries 3..5 one up: room at 3
      {3, 2, 1, "abcde"},   // an empty range moves nothing
      {2, 3, -1, "abcde"},
  };
  for (const auto& c : cases) {
    std::string entries[8];
    Fill("abcde", entries);
    ShiftEntries(entries, c.first, c.last, c.step);
    EXPECT_EQ(Letters(entries, static_cast<int>(c.after.size())), c.after)
        << c.first << ".." << c.last << " by " << c.step;
  }
}

TEST(InsertSelection, PlacesTheEntryAndLeavesTheHighlightOnIt) {
  struct Case {
    std::string before;
    int placement, position;
    std::string after;
    int newPosition;
  } cases[] = {
      {"", PlaceAfter, 0, "X", 1},  // an empty menu: position 1 whatever was asked
      {"", PlaceBefore, 5, "X", 1},
      {"", PlaceReplace, 3, "X", 1},
      {"abc", PlaceAfter, 1, "aXbc", 2},
      {"abc", PlaceAfter, 3, "abcX", 4},
      {"abc", PlaceBefore, 1, "Xabc", 1},
      {"abc", PlaceBefore, 3, "abXc", 3},
      {"abc", PlaceReplace, 2, "aXc", 2},
      // A highlight of 0 (its selection was transferred away): After puts the
      // entry first, Before and Replace take the first.
      {"abc", PlaceAfter, 0, "Xabc", 1},
      {"abc", PlaceBefore, 0, "Xabc", 1},
      {"abc", PlaceReplace, 0, "Xbc", 1},
      // A highlight past the end stands on the last entry.
      {"abc", PlaceAfter, 7, "abcX", 4},
  };
  for (const auto& c : cases) {
    menus::Menu menu;
    std::string (&descriptions)[menus::MaxSelections + 1] = menu.descriptions;
    std::string (&commands)[menus::MaxSelections + 1] = menu.commands;
    Fill(c.before, descriptions);
    Fill(c.before, commands);
    int& count = menu.count;
    count = static_cast<int>(c.before.size());
    int position = c.position;
    InsertSelection(menu, "X", "X", c.placement, position);
    const std::string what = c.before + " placement " + std::to_string(c.placement) + " at " +
                             std::to_string(c.position);
    EXPECT_EQ(Letters(descriptions, count), c.after) << what;
    EXPECT_EQ(Letters(commands, count), c.after) << what;
    EXPECT_EQ(position, c.newPosition) << what;
  }
}

TEST(InsertSelection, FillsAMenuToItsLastEntry) {
  menus::Menu menu;
  int position = 0;
  for (int i = 1; i <= menus::MaxSelections; ++i)
    InsertSelection(menu, std::to_string(i), "", PlaceAfter, position);
  EXPECT_EQ(menu.count, menus::MaxSelections);
  EXPECT_EQ(position, menus::MaxSelections);
  EXPECT_EQ(menu.descriptions[1], "1");
  EXPECT_EQ(menu.descriptions[menus::MaxSelections], "99");
}

}  // namespace
