// Moving along the menu path and drawing the current menu.
#include "menus/navigation.h"

#include "common/hooks.h"
#include "common/text.h"
#include "dialogs/message.h"
#include "dialogs/state.h"
#include "menus/keys.h"
#include "menus/menufile.h"
#include "menus/state.h"
#include "platform/process.h"
#include "screen/choice.h"
#include "screen/windows.h"
#include "screen/state.h"
#include "settings/setup.h"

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
  MenuNames[1] = settings::MainMenu;
  LevelSelection[1] = 1;
  LevelPassword[1].clear();
}

}  // namespace

void ShowMenuTitle(const std::string& title) {
  std::string shown = common::SubstituteHook ? common::SubstituteHook(title, true) : title;
  screen::RedrawWindowBox(screen::TopSide, settings::Colours[settings::UserWindow],
                          screen::DoubleBorder, screen::LeaveInside);
  if (!shown.empty())
    screen::WriteTitle(screen::TitleTopCentre, " " + common::Left(shown, MaxTitleShown) + " ",
                       settings::Colours[settings::UserTitle]);
}

void OpenMenuWindow() {
  using namespace settings;
  screen::OpenWindow(1, 1, 24, 80, Colours[UserWindow], screen::DoubleBorder, screen::NoShadow,
                     screen::NoExplode, screen::NoSaveUnder);
  screen::ChoiceLevelPush(Colours[UserId], Colours[UserDescription], Colours[UserBar]);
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
  } else if (name == settings::MainMenu || name.empty()) {
    move = Move::Home;
    if (MenuLevel == 0 || MenuNames[1] != settings::MainMenu) SetMainMenuAtLevelOne();
    MenuLevel = 1;
  } else if (MenuLevel == 0 || name != MenuNames[MenuLevel]) {
    if (MenuLevel >= MaxLevels) {
      dialogs::ShowMessage(201, "Maximum number of menus reached, ignoring " + name);
      return;
    }
    move = Move::New;
    const std::string password = MenuLevel == 0               ? std::string()
                                 : !PasswordInForce.empty() ? PasswordInForce
                                                            : LevelPassword[MenuLevel];
    PushLevel(name, 1, password);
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
      if (fellBack) {
        if (common::ExitProgramHook)
          common::ExitProgramHook("Exiting due to password failure", common::QuitOptions);
        platform::EndProcess(1);
      }
      fellBack = true;
      if (MenuLevel > 1)
        --MenuLevel;
      else if (MenuNames[1] != settings::MainMenu)
        SetMainMenuAtLevelOne();
      continue;
    }
    if (result == -1) {
      dialogs::ShowMessage(200, "Menu " + loading + " not in " + settings::UserMenuDirs);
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
