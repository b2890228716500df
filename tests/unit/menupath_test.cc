// The menu path's own operations: moving along the levels, the highlights and
// passwords, and edits of the menu and keys that keep what the files hold.
#include "menus/menupath.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using menus::MaxLevels;
using menus::Menu;
using menus::MenuPath;

TEST(MenuPath, PushStopsAtTheDeepestLevelAndPopAtNone) {
  MenuPath path;
  // Popping with no level open must leave the depth at 0 and not take it below.
  path.Pop();
  EXPECT_EQ(path.Depth(), 0);
  for (int l = 1; l <= MaxLevels; ++l)
    ASSERT_TRUE(path.Push("M" + std::to_string(l), l, "P" + std::to_string(l)));
  // A push onto the full path is refused and changes nothing: depth, name, highlight and password
  // are still those of level 10.
  EXPECT_FALSE(path.Push("DEEPER", 1, ""));
  EXPECT_EQ(path.Depth(), MaxLevels);
  EXPECT_EQ(path.CurrentName(), "M10");
  EXPECT_EQ(path.Selection(MaxLevels), MaxLevels);
  EXPECT_EQ(path.Password(MaxLevels), "P10");
  // Outside the levels reads level 0, never past the arrays.
  EXPECT_EQ(path.Name(MaxLevels + 1), path.Name(0));
  EXPECT_EQ(path.Selection(-1), path.Selection(0));
}

TEST(MenuPath, GoingHomeKeepsTheMainMenuItsHighlightAndPassword) {
  struct Case {
    const char* what;
    const char* first;  // level 1's name before; "" = no level open
    int selection;      // level 1's highlight afterwards
    const char* password;
  } cases[] = {
      {"main menu at level 1", "Main", 4, "PW"},
      {"another menu at level 1", "Other", 1, ""},
      {"no level open", "", 1, ""},
  };
  for (const auto& c : cases) {
    MenuPath path;
    if (*c.first) {
      path.Push(c.first, 4, "PW");
      // The second level gives GoHome something to drop, so a depth of 1 afterwards is its own
      // doing.
      path.Push("SUB", 2, "");
    }
    // Level 1 is kept when it already has the given name, here with highlight 4 and password PW.
    // Otherwise it is set up afresh with highlight 1 and no password, which also opens it when the
    // path was empty.
    path.GoHome("Main");
    EXPECT_EQ(path.Depth(), 1) << c.what;
    EXPECT_EQ(path.Name(1), "Main") << c.what;
    EXPECT_EQ(path.Highlight(), c.selection) << c.what;
    EXPECT_EQ(path.Password(1), c.password) << c.what;
  }
}

TEST(MenuPath, ReturnToPutsTheLevelAndLevelOneBack) {
  MenuPath path;
  path.Push("Other", 3, "OLD");
  path.Push("SUB", 5, "");
  const int level = path.Depth();
  // A copy and not a reference, because GoHome overwrites level 1 with Main.
  const MenuPath::Level first = path.At(1);
  path.GoHome("Main");
  // Gets just the depth and the old level 1. Level 2 comes back as SUB with highlight 5 because
  // GoHome left its entry in place, so a push between the two calls would spoil the return.
  path.ReturnTo(level, first);
  EXPECT_EQ(path.Depth(), 2);
  EXPECT_EQ(path.CurrentName(), "SUB");
  EXPECT_EQ(path.Highlight(), 5);
  EXPECT_EQ(path.Name(1), "Other");
  EXPECT_EQ(path.Selection(1), 3);
  EXPECT_EQ(path.Password(1), "OLD");
}

TEST(MenuPath, HighlightsAndPasswordsChangeOnlyOnOpenLevels) {
  MenuPath path;
  path.Push("Main", 1, "");
  path.Push("SUB", 2, "");
  const MenuPath before = path;
  path.SetSelection(1, 7);
  path.SetSelection(3, 9);  // above the current level: not open
  path.SetSelection(0, 9);
  // Works on the deepest open level, here 2, as SetLevelPassword does.
  path.SetHighlight(6);
  path.SetLevelPassword("NEW");
  EXPECT_EQ(path.Selection(1), 7);
  EXPECT_EQ(path.Selection(3), 0);
  EXPECT_EQ(path.Selection(0), 0);
  EXPECT_EQ(path.Highlight(), 6);
  EXPECT_EQ(path.Password(2), "NEW");

  path.Pop();
  path.Push("ELSE", 1, "");
  // Level 1 goes from 7 back to 1 and level 2 from 1 to 2, although another menu is now open on
  // level 2.
  path.RestoreSelections(before);
  EXPECT_EQ(path.Selection(1), 1);
  EXPECT_EQ(path.Selection(2), 2);
  EXPECT_EQ(path.Password(2), "");
  EXPECT_EQ(path.CurrentName(), "ELSE");  // the names stay
}

TEST(MenuPath, PositionIsAnEntryThatExists) {
  MenuPath path;
  path.Push("Main", 0, "");
  Menu menu;
  menu.count = 3;
  path.ReplaceMenu(menu);
  // The position is the highlight held within 1 and the count of 3: 0 becomes 1 and 9 becomes 3.
  for (auto [highlight, position] : {std::pair{0, 1}, {2, 2}, {3, 3}, {9, 3}}) {
    path.SetHighlight(highlight);
    EXPECT_EQ(path.Position(), position) << highlight;
    EXPECT_EQ(path.ShownEntry(), position) << highlight;
  }
  path.SetKeysShown(true);
  // 26 is beyond the three menu entries, so it shows that the menu's count does not limit the
  // position while the keys are shown.
  path.SetKeysSelection(26);
  EXPECT_EQ(path.ShownEntry(), 26);
  EXPECT_EQ(&path.Shown(), &path.Keys());
}

TEST(MenuPath, EditsKeepTheStampsAndMeasureTheirWidths) {
  MenuPath path;
  Menu loaded;
  loaded.count = 1;
  loaded.descriptions[1] = "Loaded";
  loaded.stamp = menus::StampOf("MAIN.MNU", true, "bytes");
  path.SetMenu(loaded);
  Menu keys = menus::EmptyKeyTable();
  keys.stamp = menus::StampOf(menus::KeysFileName, true, "keys");
  path.SetKeys(keys);

  Menu edited;  // an edit knows nothing of the file
  edited.count = 2;
  edited.descriptions[1] = "A";
  edited.descriptions[2] = "A longer one";
  path.ReplaceMenu(edited);
  // The edited menu came without a stamp, so the one found here was carried over from the loaded
  // menu by ReplaceMenu.
  EXPECT_TRUE(menus::SameContent(path.Current().stamp, loaded.stamp));
  EXPECT_EQ(path.Current().width, 0);  // measured only when asked
  path.MeasureMenu();
  // "A longer one" has 12 characters.
  EXPECT_EQ(path.Current().width, 12);

  Menu editedKeys = path.Keys();
  // Cleared so that the stamp checked at the end can come only from the path, not from this copy.
  editedKeys.stamp = {};
  // The label sits in the last slot and has 26 characters, so a measurement that stopped one slot
  // early would miss it.
  editedKeys.descriptions[menus::KeyCount] = "Alt-Z the last key's label";
  path.ReplaceKeys(editedKeys);
  path.MeasureKeys();
  EXPECT_EQ(path.Keys().width, 26);
  EXPECT_TRUE(menus::SameContent(path.Keys().stamp, keys.stamp));
}

TEST(MenuPath, StampForNamesTheFileThatWasRead) {
  MenuPath path;
  EXPECT_EQ(path.StampFor("MAIN.MNU"), nullptr);
  EXPECT_EQ(path.StampFor(menus::KeysFileName), nullptr);
  // The stamp's name differs in case from the one asked for below and must still match.
  path.SetMenuStamp(menus::StampOf("Main.mnu", true, "menu"));
  path.SetKeysStamp(menus::StampOf(menus::KeysFileName, false, ""));
  ASSERT_NE(path.StampFor("MAIN.MNU"), nullptr);
  // The pointer leads into the path's own table and not to a copy, which is what lets a save renew
  // the stamp in place.
  EXPECT_EQ(path.StampFor("MAIN.MNU"), &path.Current().stamp);
  EXPECT_EQ(path.StampFor("OTHER.MNU"), nullptr);
  EXPECT_EQ(path.StampFor(menus::KeysFileName), &path.Keys().stamp);
  // A save renews it through the pointer.
  *path.StampFor("MAIN.MNU") = menus::StampOf("MAIN.MNU", true, "saved");
  // "saved" has five bytes.
  EXPECT_EQ(path.Current().stamp.size, 5);
}

}  // namespace
