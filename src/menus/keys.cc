// The programmable keys: loading them once and showing their list.
#include "menus/keys.h"

#include "common/hooks.h"
#include "common/keycodes.h"
#include "common/text.h"
#include "dialogs/message.h"
#include "dialogs/state.h"
#include "files/fileutil.h"
#include "menus/menufile.h"
#include "menus/navigation.h"
#include "menus/state.h"
#include "platform/dos.h"
#include "screen/choice.h"
#include "screen/keyboard.h"
#include "screen/state.h"
#include "settings/setup.h"

namespace menus {

namespace {

// The first entry of a ";"-separated directory list, with its trailing "\".
std::string FirstDirectory(const std::string& list) {
  size_t start = 0;
  // Empty entries are skipped: ";;C:\M;D:\X" gives "C:\M\".
  while (start < list.size()) {
    size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    if (end > start) {
      std::string dir = list.substr(start, end - start);
      if (dir.back() != '\\') dir += '\\';
      return dir;
    }
    start = end + 1;
  }
  return "";
}

}  // namespace

int LoadKeys() {
  if (KeysLoaded) return 0;
  std::string password;
  int result = 0;
  LoadMenuFile(KeysFileName, password, result);
  if (result != 0 && Path.Keys().stamp.unreadable) {
    // There, but no keys file: said as a damaged menu is, and left as it is.
    std::string dir;
    int status = 0, error = 0;
    files::SearchPathList(settings::UserMenuDirs, KeysFileName, 0, dir, status, error);
    dialogs::ShowMessage(407, "Programmable keys (" + KeysFileName + ") in " +
                                  files::DiskName(WithBackslash(dir)) + " is invalid, ignoring it");
  } else if (result != 0) {
    dialogs::ShowMessage(901, "Programmable keys (QUADRANT.KYS) not in " + settings::UserMenuDirs);
    // Only a missing file is created: one that is there but could not be read
    // (too large, not readable) is never wiped.
    std::string dir = FirstDirectory(settings::UserMenuDirs);
    if (!dir.empty() && files::FileStatus(dir + KeysFileName) != files::FileExists &&
        platform::ReplaceFile(dir + KeysFileName, "") == 0)
      Path.SetKeysStamp(StampOf(KeysFileName, true, ""));
  }
  KeysLoaded = true;
  return result;
}

void ReadKeysAgain() { KeysLoaded = false; }

void ShowKeysList(int selection) {
  LoadKeys();
  ShowMenuTitle("Programmable Keys");
  if (selection != 0) Path.SetKeysSelection(selection);
  if (Path.KeysSelection() < 1 || Path.KeysSelection() > KeyCount) Path.SetKeysSelection(1);
  screen::ChoiceListInit(Path.KeysSelection(), Path.Keys().descriptions, KeyCount,
                         Path.Keys().width, screen::IdKeyLabel, 0);
  Path.SetKeysShown(true);
}

void RunProgrammableKey(const std::string& scanCode) {
  int k = 0;
  if (common::Len(scanCode) == 1)
    for (int i = 1; i <= 26; ++i)
      if (static_cast<unsigned char>(scanCode[0]) == common::LetterScanCodes[i - 1]) k = i;
  if (k == 0) {
    screen::Beep();
    return;
  }
  if (LoadKeys() != 0) return;
  const Menu& keys = Path.Keys();
  if (keys.commands[k].empty()) {
    dialogs::ShowMessage(301, "No action defined for programmable key: " +
                                  common::Mid(keys.descriptions[k], 2));
    return;
  }
  if (common::RunSelectionHook) common::RunSelectionHook(keys.commands[k]);
}

void SetKeysListState(bool shown, int selection) {
  Path.SetKeysShown(shown);
  Path.SetKeysSelection(selection >= 1 && selection <= KeyCount ? selection : 1);
}

}  // namespace menus
