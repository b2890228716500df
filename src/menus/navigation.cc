// Moving along the menu path and drawing the current menu.
#include "menus/navigation.h"

#include "common/text.h"
#include "dialogs/message.h"
#include "exec/restart.h"
#include "exec/substitute.h"
#include "menus/keys.h"
#include "menus/menufile.h"
#include "screen/choice.h"
#include "screen/windows.h"
#include "startup/setup.h"

namespace menus {

using common::UCase;

namespace {

constexpr int MaxTitleShown = 74;

enum class Move { Back, Home, New, Same };

void ClampAndDraw() {
  if (LevelSelection[MenuLevel] > SelectionCount) LevelSelection[MenuLevel] = SelectionCount;
  if (LevelSelection[MenuLevel] < 1) LevelSelection[MenuLevel] = 1;
  DrawMenu();
}

void SetMainMenuAtLevelOne() {
  MenuNames[1] = startup::MainMenu;
  LevelSelection[1] = 1;
  LevelPassword[1].clear();
}

}  // namespace

void ShowMenuTitle(const std::string& title) {
  std::string shown = exec::Substitute(title, true);
  screen::RedrawWindowBox(screen::TopSide, startup::Colours[startup::UserWindow],
                          screen::DoubleBorder, screen::LeaveInside);
  if (!shown.empty())
    screen::WriteTitle(screen::TitleTopCentre, " " + common::Left(shown, MaxTitleShown) + " ",
                       startup::Colours[startup::UserTitle]);
}

void DrawMenu() {
  ShowMenuTitle(MenuTitle);
  int current = LevelSelection[MenuLevel];
  if (SelectionCount > 0)
    screen::ChoiceListInit(current, SelectionDescriptions, SelectionCount, DescriptionWidth,
                           IdType, 0);
  else
    screen::ClearWindow();
  KeysListShown = false;
}

void ShowMenu(const std::string& name) {
  if (MenuShown && MenuLevel >= 1 && UCase(name) == UCase(MenuNames[MenuLevel])) {
    if (KeysListShown) ClampAndDraw();
    return;
  }

  Move move;
  int savedLevel = MenuLevel;
  std::string savedName = MenuNames[1];
  int savedSelection = LevelSelection[1];
  std::string savedPassword = LevelPassword[1];
  if (name.empty() && MenuLevel > 1) {
    move = Move::Back;
    --MenuLevel;
  } else if (name == startup::MainMenu || name.empty()) {
    move = Move::Home;
    if (MenuLevel == 0 || MenuNames[1] != startup::MainMenu) SetMainMenuAtLevelOne();
    MenuLevel = 1;
  } else if (MenuLevel == 0 || name != MenuNames[MenuLevel]) {
    if (MenuLevel >= MaxLevels) {
      dialogs::ShowMessage(201, "Maximum number of menus reached, ignoring " + name);
      return;
    }
    move = Move::New;
    ++MenuLevel;
    MenuNames[MenuLevel] = name;
    LevelSelection[MenuLevel] = 1;
    if (MenuLevel == 1)
      LevelPassword[MenuLevel].clear();
    else if (!exec::PasswordInForce.empty())
      LevelPassword[MenuLevel] = exec::PasswordInForce;
    else
      LevelPassword[MenuLevel] = LevelPassword[MenuLevel - 1];
  } else {
    move = Move::Same;
  }

  bool fellBack = false;
  for (;;) {
    const std::string loading = MenuNames[MenuLevel];
    int result = 0;
    LoadMenuFile(loading, LevelPassword[MenuLevel], result);
    if (result == 1 || result == 2) {
      if (result == 2) dialogs::ShowMessage(407, "Menu " + loading + " is invalid, ignoring it");
      if (MenuShown) {
        switch (move) {
          case Move::Back: ++MenuLevel; break;
          case Move::New: --MenuLevel; break;
          case Move::Home:
            MenuLevel = savedLevel;
            MenuNames[1] = savedName;
            LevelSelection[1] = savedSelection;
            LevelPassword[1] = savedPassword;
            break;
          case Move::Same: break;
        }
        return;
      }
      if (fellBack)
        exec::ExitProgram("Exiting due to password failure", false, true, true);
      fellBack = true;
      if (MenuLevel > 1)
        --MenuLevel;
      else if (MenuNames[1] != startup::MainMenu)
        SetMainMenuAtLevelOne();
      continue;
    }
    if (result == -1) {
      dialogs::ShowMessage(200, "Menu " + loading + " not in " + startup::UserMenuDirs);
      MenuTitle = loading;
      IdType = 0;
      SelectionCount = 0;
    }
    break;
  }
  MenuShown = true;
  ClampAndDraw();
}

}  // namespace menus
