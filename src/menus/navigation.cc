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
  if (Path.selections[Path.level] > Path.menu.count) Path.selections[Path.level] = Path.menu.count;
  if (Path.selections[Path.level] < 1) Path.selections[Path.level] = 1;
  DrawMenu();
}

void SetMainMenuAtLevelOne() {
  Path.names[1] = settings::MainMenu;
  Path.selections[1] = 1;
  Path.passwords[1].clear();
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
  screen::OpenWindow(screen::MenuWindow, Colours[UserWindow],
                     {.border = screen::DoubleBorder, .saveUnder = screen::NoSaveUnder});
  screen::ChoiceLevelPush(Colours[UserId], Colours[UserDescription], Colours[UserBar]);
}

void DrawMenu() {
  ShowMenuTitle(Path.menu.title);
  int current = Path.selections[Path.level];
  if (Path.menu.count > 0)
    screen::ChoiceListInit(current, Path.menu.descriptions, Path.menu.count, Path.menu.width,
                           Path.menu.idType, 0);
  else
    screen::ClearWindow();
  Path.keysShown = false;
}

void ShowMenu(const std::string& name) {
  if (MenuShown && Path.level >= 1 && UCase(name) == UCase(Path.names[Path.level])) {
    if (Path.keysShown) ClampAndDraw();
    return;
  }

  Move move;
  int savedLevel = Path.level;
  std::string savedName = Path.names[1];
  int savedSelection = Path.selections[1];
  std::string savedPassword = Path.passwords[1];
  if (name.empty() && Path.level > 1) {
    move = Move::Back;
    Path.Pop();
  } else if (name == settings::MainMenu || name.empty()) {
    move = Move::Home;
    if (Path.level == 0 || Path.names[1] != settings::MainMenu) SetMainMenuAtLevelOne();
    Path.level = 1;
  } else if (Path.level == 0 || name != Path.names[Path.level]) {
    if (Path.level >= MaxLevels) {
      dialogs::ShowMessage(201, "Maximum number of menus reached, ignoring " + name);
      return;
    }
    move = Move::New;
    const std::string password = Path.level == 0                 ? std::string()
                                 : !Path.passwordInForce.empty() ? Path.passwordInForce
                                                                 : Path.passwords[Path.level];
    Path.Push(name, 1, password);
  } else {
    move = Move::Same;
  }

  bool fellBack = false;
  for (;;) {
    const std::string loading = Path.names[Path.level];
    int result = 0;
    LoadMenuFile(loading, Path.passwords[Path.level], result);
    if (result == 1 || result == 2) {
      if (result == 2) dialogs::ShowMessage(407, "Menu " + loading + " is invalid, ignoring it");
      if (MenuShown) {
        switch (move) {
          case Move::Back: ++Path.level; break;
          case Move::New: Path.Pop(); break;
          case Move::Home:
            Path.level = savedLevel;
            Path.names[1] = savedName;
            Path.selections[1] = savedSelection;
            Path.passwords[1] = savedPassword;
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
      if (Path.level > 1)
        Path.Pop();
      else if (Path.names[1] != settings::MainMenu)
        SetMainMenuAtLevelOne();
      continue;
    }
    if (result == -1) {
      dialogs::ShowMessage(200, "Menu " + loading + " not in " + settings::UserMenuDirs);
      Path.menu.title = loading;
      Path.menu.idType = screen::IdAlphaNumeric;
      Path.menu.count = 0;
    }
    break;
  }
  MenuShown = true;
  ClampAndDraw();
}

}  // namespace menus
