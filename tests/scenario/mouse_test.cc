// The mouse in the choice list: clicks and the wheel as the terminal reports them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/hooks.h"
#include "common/keycodes.h"
#include "common/text.h"
#include "platform/console.h"
#include "platform/headless.h"
#include "screen/choice.h"
#include "screen/keyboard.h"
#include "screen/state.h"
#include "screen/windows.h"
#include "settings/setup.h"
#include "support/state.h"

namespace {

namespace hl = platform::headless;
using platform::MouseAction;

constexpr int IdAttr = 13, ItemAttr = 3, BarAttr = 112;

class Mouse : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetScreen();
    settings::ScreenSave = 0;
    common::StatusHook = nullptr;
    screen::PendingKeys.clear();
    screen::ChoiceLevelCount = 0;
    screen::CurrentChoiceLevel = 0;
    screen::ChoiceLayout = screen::ChoiceLayoutState{};
  }

  // Four entries "Entry n" in the first (menu) window: one column, entry n on row
  // 10 + n, from column 27 ("A Entry 1" ...).
  void Menu() {
    items_.assign(5, "");
    for (int i = 1; i <= 4; ++i) items_[i] = common::TextField("Entry " + std::to_string(i), 30);
    screen::OpenWindow(screen::MenuWindow, 5, {.border = screen::DoubleBorder});
    screen::ChoiceLevelPush(IdAttr, ItemAttr, BarAttr);
    screen::ChoiceListInit(1, items_.data(), 4, 30, 0, 0);
  }

  // The same list in a pop-up window above the menu window.
  void PopUp() {
    screen::OpenWindow(screen::MenuWindow, 5, {.border = screen::DoubleBorder});
    items_.assign(5, "");
    for (int i = 1; i <= 4; ++i) items_[i] = common::TextField("Entry " + std::to_string(i), 30);
    screen::OpenWindow({.row = 5, .col = 20, .height = 10, .width = 40}, 7);
    screen::ChoiceLevelPush(IdAttr, ItemAttr, BarAttr);
    screen::ChoiceListInit(1, items_.data(), 4, 30, 0, 0);
  }

  // Row and column of the first character of entry n as drawn.
  static bool Find(const std::string& text, int& row, int& col) {
    for (int r = 1; r <= 25; ++r) {
      std::string line = hl::RowText(r);
      size_t at = line.find(text);
      if (at != std::string::npos) {
        row = r;
        col = static_cast<int>(at) + 1;
        return true;
      }
    }
    return false;
  }

  std::vector<std::string> items_;
};

struct ClickCase {
  const char* name;
  bool popUp;
  std::vector<int> clickOn;  // entries clicked in turn (0: a blank cell of the window)
  int chosen;                // the choice the list returns
  int bar;                   // where the bar is then
};

TEST_F(Mouse, ClicksMoveTheBarOrChoose) {
  const std::vector<ClickCase> cases = {
      {"a click in a menu moves the bar, the second chooses", false, {3, 3}, 3, 3},
      {"a click on the highlighted entry chooses it", false, {1}, 1, 1},
      {"clicks on two entries: the bar follows, the second click there chooses", false,
       {2, 4, 4}, 4, 4},
      {"a blank cell is ignored", false, {0, 2, 2}, 2, 2},
      {"a click in a pop-up list chooses at once", true, {3}, 3, 3},
  };
  for (const ClickCase& c : cases) {
    SetUp();
    if (c.popUp) PopUp(); else Menu();
    for (int item : c.clickOn) {
      int row = 0, col = 0;
      if (item == 0) {
        ASSERT_TRUE(Find("Entry 1", row, col)) << c.name;
        col += 40;  // right of every entry, padding and all
      } else {
        ASSERT_TRUE(Find("Entry " + std::to_string(item), row, col)) << c.name;
        col += 2;
      }
      hl::PushMouse(MouseAction::Click, row, col);
    }
    int choice = -1, cur = 0, key = 0;
    screen::ChoiceListRun(choice, cur, key, items_.data(), 0);
    EXPECT_EQ(choice, c.chosen) << c.name;
    EXPECT_EQ(cur, c.bar) << c.name;
    EXPECT_EQ(key, common::KeyEnter) << c.name;
    EXPECT_TRUE(hl::ScriptDone()) << c.name;
  }
}

TEST_F(Mouse, AClickOutsideThePopUpIsIgnored) {
  PopUp();
  hl::PushMouse(MouseAction::Click, 2, 3);    // the menu window under the pop-up
  hl::PushMouse(MouseAction::Click, 24, 79);  // and its frame
  hl::PushKeys("\r");
  int choice = -1, cur = 0, key = 0;
  screen::ChoiceListRun(choice, cur, key, items_.data(), 0);
  EXPECT_EQ(choice, 1);
  EXPECT_EQ(hl::BeepCount(), 0);
}

TEST_F(Mouse, TheWheelMovesTheBar) {
  Menu();
  hl::PushMouse(MouseAction::WheelDown, 1, 1);
  hl::PushMouse(MouseAction::WheelDown, 1, 1);
  hl::PushMouse(MouseAction::WheelUp, 1, 1);
  hl::PushKeys("\r");
  int choice = -1, cur = 0, key = 0;
  screen::ChoiceListRun(choice, cur, key, items_.data(), 0);
  EXPECT_EQ(choice, 2);
}

TEST_F(Mouse, AClickOnTheMenuBarChoosesTheEntry) {
  screen::MenuBar[1] = "Add";
  screen::MenuBar[2] = "Update";
  screen::MenuBar[3] = "Delete";
  screen::MenuBar[4] = "Add a selection";
  screen::MenuBar[5] = "Update it";
  screen::MenuBar[6] = "Delete it";
  screen::OpenWindow(screen::SystemBarWindow, 7, {.border = screen::DoubleBorder});
  screen::ChoiceMenuBegin("", 3, 6, 2, 1);
  int row = 0, col = 0;
  ASSERT_TRUE(Find("Delete", row, col));
  hl::PushMouse(MouseAction::Click, 3, col);  // the description row: nothing there
  hl::PushMouse(MouseAction::Click, row, col + 3);
  int choice = -1;
  screen::ChoiceMenuRun(choice, 3, screen::MenuBar);
  EXPECT_EQ(choice, 3);
  EXPECT_EQ(hl::BeepCount(), 0);
  EXPECT_NE(hl::RowText(3).find("Delete it"), std::string::npos);
}

// Outside the choice list a click or a turn of the wheel is no key at all.
TEST_F(Mouse, OtherWaitsPassMouseKeysOver) {
  hl::PushMouse(MouseAction::Click, 5, 5);
  hl::PushMouse(MouseAction::WheelUp, 5, 5);
  hl::PushKeys("x");
  int code = 0;
  screen::GetKeyCode(code);
  EXPECT_EQ(code, 'x');
}

}  // namespace
