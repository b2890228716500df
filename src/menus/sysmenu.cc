// The system menu: maintenance, the keys list, the setup, a command, a shell, quitting.
#include "menus/sysmenu.h"

#include "common/hooks.h"
#include "common/markers.h"
#include "dialogs/password.h"
#include "dialogs/state.h"
#include "menus/keys.h"
#include "menus/navigation.h"
#include "menus/state.h"
#include "platform/process.h"
#include "screen/choice.h"
#include "screen/state.h"
#include "screen/windows.h"
#include "settings/setup.h"

namespace menus {

namespace {

constexpr int CommandCount = 11;
constexpr int ItemWidth = 8;
constexpr int ItemGap = 2;
constexpr int SystemMenuHelp = 5;

// The values are the one-based places in Items, as the menu bar returns them. Places 1 to 6 need
// no names here, because SystemMenu hands their number on to the maintenance hook.
enum Command { Keys = 7, Setup = 8, Run = 9, Exit = 10, Quit = 11 };

const char* const Items[CommandCount] = {"Add",  "Update", "Delete", "Copy", "Transfer", "Menu",
                                         "Keys", "Setup",  "Run",    "Exit", "Quit"};
const char* const Descriptions[CommandCount] = {
    "Add a selection before or after current selection",
    "Update current selection",
    "Delete current selection",
    "Copy (duplicating) current selection",
    "Move current selection somewhere else",
    "Update current menu's title, password and selection ID type",
    "Display programmable keys",
    "Change setup (Colors, Directories, Screen Save, Main menu name, etc.)",
    "Run any DOS command, program or batch file",
    "Temporarily exit to DOS prompt",
    "Quit Quadrant"};

// Items take the slots 1 to 11 and their descriptions 12 to 22, so "Add" is in slot 1 and its
// description in slot 12. Both tables must keep the same order.
void BeginBar(int item) {
  for (int i = 1; i <= CommandCount; ++i) {
    screen::SetMenuBarItem(i, Items[i - 1]);
    screen::SetMenuBarItem(CommandCount + i, Descriptions[i - 1]);
  }
  screen::ChoiceMenuBegin("", CommandCount, ItemWidth, ItemGap, item);
}

// A packed selection of the system menu's own: exit mode, no sub-menu.
std::string SystemSelection(const std::string& prompt, bool exitEntry) {
  const std::string commands =
      common::SystemCommandsHook ? common::SystemCommandsHook(exitEntry) : std::string();
  const std::string f(1, common::FieldMark);
  // The zero mode byte is made by count, since a "\0" literal would add nothing. It must be there:
  // Unpack takes the first character of this field as the mode and would otherwise eat one of the
  // commands.
  return f + prompt + f + std::string(1, '\0') + commands + f;
}

void RunSystemSelection(const std::string& packed) {
  if (common::RunSelectionHook) common::RunSelectionHook(packed);
}

// What the loop of SystemMenu does next: Open opens the window and starts the bar at item 1, Begin
// sets the bar up again at the last choice, Run goes on with the bar as it stands, and Leave
// returns.
enum class Next { Open, Begin, Run, Leave };

Next RunSetup() {
  const std::string oldMain = settings::MainMenu;
  const std::string oldDirs = settings::UserMenuDirs;
  // Worked out before the hook runs, because the main menu's name may be another one afterwards.
  const bool onOldMain = Path.Depth() >= 1 && Path.CurrentName() == oldMain;
  screen::ChoiceLevelPop();
  bool rebuild = false;
  if (common::SetupMenuHook) common::SetupMenuHook(rebuild);
  const bool dirsChanged = settings::UserMenuDirs != oldDirs;
  // A new main menu name matters only when the user stands on the old one; new directories can
  // change where any menu is found.
  if ((settings::MainMenu != oldMain && onOldMain) || dirsChanged) MenuShown = false;
  if (dirsChanged) KeysLoaded = false;
  if (rebuild) {
    // The system window lies over the menu window and so is closed first. The menu's choice level
    // goes too, because OpenMenuWindow pushes a new one with the new colours.
    screen::CloseWindow();  // the system window
    screen::CloseWindow();  // the menu window
    screen::ChoiceLevelPop();
    OpenMenuWindow();
  }
  if (!Path.KeysShown()) {
    if (!MenuShown) {
      // After a rebuild the system window is already gone; otherwise it must be closed before the
      // menu is drawn.
      if (!rebuild) screen::CloseWindow();
      ShowMenu(onOldMain ? settings::MainMenu : Path.CurrentName());
      return Next::Open;
    }
    if (rebuild) {
      DrawMenu();
      return Next::Open;
    }
    // The system window is still open here, so setting up the bar is enough.
    return Next::Begin;
  }
  if (!KeysLoaded || rebuild) {
    if (!rebuild) {
      LoadKeys();
      screen::CloseWindow();
    }
    ShowKeysList(0);
    return Next::Open;
  }
  return Next::Begin;
}

}  // namespace

void SystemMenu() {
  int choice = 1;
  Next next = Next::Open;
  for (;;) {
    if (next == Next::Open) {
      OpenSystemWindow();
      choice = 1;
    }
    // After Run the bar is still set up, and the choice stays where it was.
    if (next != Next::Run) BeginBar(choice);
    {
      // The braces end the help topic before the chosen command is carried out.
      dialogs::HelpScope help(SystemMenuHelp);
      screen::ChoiceMenuRun(choice, CommandCount, screen::MenuBar);
    }
    // Leaving is the default; a command that keeps the user in the system menu sets another value.
    next = Next::Leave;
    switch (choice) {
      case 0:
        screen::ChoiceLevelPop();
        screen::CloseWindow();
        break;
      case Keys:
        screen::ChoiceLevelPop();
        screen::CloseWindow();
        if (!Path.KeysShown()) ShowKeysList(1);
        break;
      case Setup:
        next = RunSetup();
        break;
      case Run:
        RunSystemSelection(SystemSelection(
            "Enter DOS Command, Program or Batch file to run", false));
        next = Next::Run;  // back here only when the prompt was left
        break;
      case Exit:
        RunSystemSelection(SystemSelection("", true));
        next = Next::Run;
        break;
      case Quit:
        // A refused password leads back to the bar.
        if (dialogs::CheckPassword("Enter password required when quitting Quadrant",
                                   settings::QuitPassword)) {
          if (common::ExitProgramHook)
            common::ExitProgramHook("Type 'menu' when you want to reinvoke Quadrant",
                                    common::QuitOptions);
          platform::EndProcess(1);
        }
        next = Next::Run;
        break;
      default: {  // 1..6: the maintenance entries
        screen::ChoiceLevelPop();
        // Begin opens no window, so a hook that sets stay to -1 has to leave the system window
        // open. Without a hook stay remains 0 and the window is closed here.
        int stay = 0;
        if (common::MaintainSelectionsHook)
          common::MaintainSelectionsHook(choice, stay);
        else
          screen::CloseWindow();
        if (stay == -1) next = Next::Begin;
        break;
      }
    }
    if (next == Next::Leave) return;
  }
}

void OpenSystemWindow() {
  screen::OpenWindow(screen::SystemBarWindow, settings::Colours[settings::SystemWindow]);
}

}  // namespace menus
