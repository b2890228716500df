// Moving along the menu path and drawing the current menu.
#include "menus/navigation.h"

#include <utility>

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

// Records what ShowMenu did to the path, so that a failed load can be undone: Back and Home return
// to the saved level, New pops the level it pushed, and Same left the path as it was.
enum class Move { Back, Home, New, Same };

// The order of the two tests matters for an empty menu. With count 4 a highlight of 7 becomes 4;
// with count 0 it first becomes 0 and is then raised to 1, so the highlight never ends below 1.
void ClampAndDraw() {
  if (Path.Highlight() > Path.Current().count) Path.SetHighlight(Path.Current().count);
  if (Path.Highlight() < 1) Path.SetHighlight(1);
  DrawMenu();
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
  const Menu& menu = Path.Current();
  ShowMenuTitle(menu.title);
  if (menu.count > 0)
    screen::ChoiceListInit(Path.Highlight(), menu.descriptions, menu.count, menu.width,
                           menu.idType, 0);
  else
    screen::ClearWindow();
  // ShowMenu tests this flag to decide whether a menu that is already current must be drawn again
  // over the keys list.
  Path.SetKeysShown(false);
}

void ReadMenuAgain() { MenuShown = false; }

void ShowMenu(const std::string& name) {
  // The menu already on screen is not read again, whatever the case its name is given in.
  // ReadMenuAgain defeats this test by clearing MenuShown.
  if (MenuShown && Path.Depth() >= 1 && UCase(name) == UCase(Path.CurrentName())) {
    if (Path.KeysShown()) ClampAndDraw();
    return;
  }

  Move move;
  const int savedLevel = Path.Depth();
  // Taken before the path changes, because ReturnTo needs the old first level as well as the old
  // depth.
  const MenuPath::Level savedFirst = Path.At(1);
  // An empty name means one level back. At depth 1 or 0 there is nothing to go back to, so it
  // falls through to the main menu.
  if (name.empty() && Path.Depth() > 1) {
    move = Move::Back;
    Path.Pop();
  } else if (name == settings::MainMenu || name.empty()) {
    move = Move::Home;
    Path.GoHome(settings::MainMenu);
  } else if (Path.Depth() == 0 || name != Path.CurrentName()) {
    // A full path is refused before anything is changed, so the current menu stays as it is.
    if (Path.Depth() >= MaxLevels) {
      dialogs::ShowMessage(201, "Maximum number of menus reached, ignoring " + name);
      return;
    }
    move = Move::New;
    // A new level starts with the password in force or, when that is empty, with the password of
    // the level it is opened from.
    const std::string password = Path.Depth() == 0                 ? std::string()
                                 : !Path.PasswordInForce().empty() ? Path.PasswordInForce()
                                                                   : Path.Password(Path.Depth());
    Path.Push(name, 1, password);
  } else {
    move = Move::Same;
  }

  bool fellBack = false;
  for (;;) {
    const std::string loading = Path.CurrentName();
    int result = 0;
    std::string password = Path.Password(Path.Depth());
    LoadMenuFile(loading, password, result);
    Path.SetLevelPassword(password);
    if (result == 1 || result == 2) {
      if (result == 2) dialogs::ShowMessage(407, "Menu " + loading + " is invalid, ignoring it");
      // With a menu still on screen, a failed load only restores the path and leaves. When
      // MenuShown is false there is no such menu, and the fallback below is used.
      if (MenuShown) {
        switch (move) {
          case Move::Back:
          case Move::Home: Path.ReturnTo(savedLevel, savedFirst); break;
          case Move::New: Path.Pop(); break;
          case Move::Same: break;
        }
        return;
      }
      // Only one fallback is tried; a second failed load ends the process, so the loop cannot go
      // on for ever.
      if (fellBack) {
        if (common::ExitProgramHook)
          common::ExitProgramHook("Exiting due to password failure", common::QuitOptions);
        platform::EndProcess(1);
      }
      fellBack = true;
      if (Path.Depth() > 1)
        Path.Pop();
      else if (Path.Name(1) != settings::MainMenu)
        Path.GoHome(settings::MainMenu);
      continue;
    }
    // A menu file that is not found does not count as a failed load: the level stays on the path
    // with an empty menu.
    if (result == -1) {
      dialogs::ShowMessage(200, "Menu " + loading + " not in " + settings::UserMenuDirs);
      // Shown as an empty menu of that name.
      Menu empty = Path.Current();
      empty.title = loading;
      empty.idType = screen::IdAlphaNumeric;
      empty.count = 0;
      Path.ReplaceMenu(std::move(empty));
    }
    break;
  }
  MenuShown = true;
  ClampAndDraw();
}

}  // namespace menus
