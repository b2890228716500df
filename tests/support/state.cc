/*
 * Puts the program's global state back to a known start, in steps a test picks from: the screen
 * and hooks, the setup record, the run on the main menu, or the menu path alone. The edits change
 * a copy and hand it back to the path.
 */
#include "support/state.h"

#include <algorithm>
#include <iterator>

#include "exec/batch.h"
#include "exec/state.h"
#include "menus/menufile.h"
#include "menus/state.h"
#include "platform/headless.h"
#include "platform/process.h"
#include "screen/windows.h"
#include "screen/state.h"
#include "settings/setup.h"
#include "startup/main.h"
#include "startup/setup.h"

namespace testsupport {

void ResetScreen() {
  platform::headless::Enable();
  startup::InstallAllHooks();
  screen::InitWindows();
  std::copy(std::begin(settings::DefaultColours), std::end(settings::DefaultColours),
            settings::Colours);
}

void FreshSetup() {
  settings::DosVersion = "5.00";
  bool reinit = false;
  startup::LoadSetupFromImage(settings::FreshSetupRecord(), reinit);
}

void NewRunOnMainMenu() {
  screen::InitWindows();
  screen::OpenWindow(screen::MenuWindow, 7,
                     {.border = screen::DoubleBorder, .saveUnder = screen::NoSaveUnder});
  exec::Global = {};
  menus::Global = {};
  menus::Path.Push("MAIN", 1, "");
  // Dropped last, so a test counts only the processes it starts itself.
  platform::HeadlessProcessCalls().clear();
}

void ClearMenuPath() {
  // Builds an empty path and carries over the current menu and the keys' state, so only the levels
  // are lost.
  menus::MenuPath cleared;
  cleared.SetMenu(menus::Path.Current());
  cleared.SetKeys(menus::Path.Keys());
  cleared.SetKeysShown(menus::Path.KeysShown());
  cleared.SetKeysSelection(menus::Path.KeysSelection());
  cleared.SetPasswordInForce(menus::Path.PasswordInForce());
  menus::Path = cleared;
}

void EditMenu(const std::function<void(menus::Menu&)>& edit) {
  menus::Menu menu = menus::Path.Current();
  edit(menu);
  menus::Path.ReplaceMenu(menu);
}

void EditKeys(const std::function<void(menus::Menu&)>& edit) {
  menus::Menu keys = menus::Path.Keys();
  edit(keys);
  menus::Path.ReplaceKeys(keys);
}

}  // namespace testsupport
