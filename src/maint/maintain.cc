// The system menu's Add, Update, Delete, Copy, Transfer and Menu entries, on the
// menu shown or on the programmable keys while their list is shown.
#include "maint/maintain.h"

#include <algorithm>

#include "common/hooks.h"
#include "common/keycodes.h"
#include "common/markers.h"
#include "common/text.h"
#include "dialogs/message.h"
#include "dialogs/password.h"
#include "dialogs/state.h"
#include "exec/batch.h"
#include "exec/state.h"
#include "exec/substitute.h"
#include "maint/state.h"
#include "menus/keys.h"
#include "menus/menufile.h"
#include "menus/navigation.h"
#include "menus/state.h"
#include "menus/sysmenu.h"
#include "screen/choice.h"
#include "screen/keyboard.h"
#include "screen/state.h"
#include "screen/windows.h"
#include "settings/setup.h"

namespace maint {

using common::Left;
using common::Len;
using common::Mid;
using namespace menus;

namespace {

constexpr int KeyCount = 26;
constexpr int KeyLabelPrefix = 6;  // scan-code character + "Alt-" + letter
constexpr int HelpAdd = 8, HelpUpdate = 9, HelpDelete = 12, HelpCopy = 13, HelpTransfer = 14,
              HelpMenu = 15;

std::string KeyLabelWith(int key, const std::string& description) {
  return Left(Path.keys.descriptions[key], KeyLabelPrefix) + " " + description;
}

// The key without action, its label without description.
void ClearKey(int key) {
  Path.keys.commands[key].clear();
  Path.keys.descriptions[key] = Left(Path.keys.descriptions[key], KeyLabelPrefix);
}

// What the edit started from, so that a save that failed leaves nothing changed
// on the screen that is not on the disk.
struct Snapshot {
  MenuPath path;

  void Take() { path = Path; }
  // The stamps stay: they are what the files on disk hold, not part of the edit.
  void RestoreMenu() const {
    Restore(path.menu, Path.menu);
    std::copy(std::begin(path.selections), std::end(path.selections), Path.selections);
    std::copy(std::begin(path.passwords), std::end(path.passwords), Path.passwords);
  }
  void RestoreKeys() const { Restore(path.keys, Path.keys); }
  static void Restore(const Menu& from, Menu& to) {
    const FileStamp stamp = to.stamp;
    to = from;
    to.stamp = stamp;
  }
};

void MeasureDescriptions() {
  Path.menu.width = 0;
  for (int i = 1; i <= Path.menu.count; ++i)
    Path.menu.width = std::max(Path.menu.width, Len(Path.menu.descriptions[i]));
}

void MeasureKeyLabels() {
  Path.keys.width = 0;
  for (int k = 1; k <= KeyCount; ++k)
    Path.keys.width = std::max(Path.keys.width, Len(Path.keys.descriptions[k]));
}

void DrawKeys() {
  screen::ChoiceListInit(Path.keysSelection, Path.keys.descriptions, KeyCount, Path.keys.width,
                         screen::IdKeyLabel, 0);
}

int WriteCurrentMenu() { return WriteMenuFile(Path.names[Path.Depth()] + ".MNU", Path.menu); }

int WriteKeys() { return WriteMenuFile(KeysFileName, Path.keys); }

// The current menu as its file has it now (after a save was refused because it
// changed there).
void ReloadCurrentMenu() {
  MenuShown = false;
  ShowMenu(Path.names[Path.Depth()]);
}

void ReloadKeys() {
  KeysLoaded = false;
  ShowKeysList(0);
}

// Which file still has to lose the transferred selection once the target is saved.
enum class SourceWrite { None, Keys, CurrentMenu, OtherMenu };

// Saves the target, then the transfer's source. Whatever could not be saved is
// put back in memory as its file has it, and the user sees that state.
void SaveChanges(const Snapshot& before, SourceWrite source) {
  const bool keys = Path.keysShown;
  const int target = keys ? WriteKeys() : WriteCurrentMenu();
  if (target != WriteOk) {
    before.RestoreMenu();
    before.RestoreKeys();
    if (target == WriteConflict) {
      if (keys) ReloadKeys(); else ReloadCurrentMenu();
    } else if (keys) {
      DrawKeys();
    } else {
      DrawMenu();
    }
    return;
  }
  int written = WriteOk;
  switch (source) {
    case SourceWrite::None: break;
    case SourceWrite::Keys:
      written = WriteKeys();
      if (written != WriteOk) before.RestoreKeys();
      if (written == WriteConflict) KeysLoaded = false;
      break;
    case SourceWrite::CurrentMenu:
      written = WriteCurrentMenu();
      if (written != WriteOk) {
        // The keys are saved; only the menu behind their list goes back.
        int shownKey = Path.keysSelection;
        before.RestoreMenu();
        Path.keysSelection = shownKey;
      }
      if (written == WriteConflict) MenuShown = false;
      break;
    case SourceWrite::OtherMenu: {
      const SourceSelection& s = TransferSource;
      const std::string fileName = s.menuName + ".MNU";
      menus::FileStamp stamp = s.menu.stamp;
      written = SaveMenuBytes(fileName, MenuFileBytes(fileName, s.menu),
                              StampNames(stamp, fileName) ? &stamp : nullptr);
      if (written != WriteOk) {
        for (int l = 1; l <= Path.Depth(); ++l)
          if (l != Path.Depth()) Path.selections[l] = before.path.selections[l];
      }
      break;
    }
  }
}

bool IsAltLetter(int key, int& letter) {
  letter = 0;
  if (key <= 255) return false;
  for (int k = 0; k < KeyCount; ++k)
    if (key - 255 == common::LetterScanCodes[k]) letter = k + 1;
  return letter != 0;
}

bool OnMainMenu() { return Path.names[Path.Depth()] == settings::MainMenu; }

void Add(bool& changed, Snapshot& before) {
  if (!CheckRoom(PlaceAfter, Path.menu.idType, Path.menu.count, "add")) return;
  int placement = 0;
  ChoosePlacement("Add", placement, 2);
  if (placement == PlaceAbandoned) return;
  Selection added;
  int result = 0;
  EditSelection(added, result, -1);
  if (result == -1) return;
  before.Take();
  InsertSelection(Path.menu, added.description, Pack(added), placement, Path.Highlight());
  changed = true;
}

void Update(int& stay, bool& changed, Snapshot& before, Selection& fields) {
  const bool keys = Path.keysShown;
  const int at = Path.ShownEntry();
  fields.description =
      keys ? Mid(Path.keys.descriptions[at], KeyLabelPrefix + 2) : Path.menu.descriptions[at];
  int result = 0;
  EditSelection(fields, result, 0);
  if (result == 0) {
    before.Take();
    ReplaceEntry(Path.Shown(), at, keys ? KeyLabelWith(at, fields.description) : fields.description,
                 Pack(fields));
    changed = true;
  }
  if (result != -1) stay = 0;
}

void Delete(bool& changed, Snapshot& before, const Selection& fields) {
  int result = 0;
  DeleteSelectionDialog(1, result, fields.subMenu);
  if (result == 0) return;
  before.Take();
  if (Path.keysShown) {
    ClearKey(Path.keysSelection);
  } else {
    RemoveEntry(Path.menu, Path.Position());
    if (Path.Highlight() > Path.menu.count) Path.Highlight() = Path.menu.count;
  }
  changed = true;
}

void CopyOrTransfer(int command, int& stay, bool& changed, Snapshot& before,
                    SourceWrite& sourceWrite) {
  const bool transfer = command == CommandTransfer;
  const std::string verb = transfer ? "transfer" : "copy";
  const std::string placementVerb = transfer ? "Transfer" : "Copy";

  // 1. The source, as stored.
  SourceSelection& source = TransferSource;
  source = {};
  source.isKey = Path.keysShown;
  source.menuName = Path.names[Path.Depth()];
  if (source.isKey) {
    source.position = Path.keysSelection;
    source.description = Mid(Path.keys.descriptions[source.position], KeyLabelPrefix + 2);
    source.packed = Path.keys.commands[source.position];
  } else {
    source.position = Path.Position();
    source.description = Path.menu.descriptions[source.position];
    source.packed = Path.menu.commands[source.position];
    if (transfer) {
      source.menu = Path.menu;
    }
  }

  // 2. Where it goes.
  int placement = 0;
  for (;;) {
    screen::CloseWindow();
    screen::WriteTitle(screen::TitleBottomCentre,
                       "Locate where to " + verb + " selection, then type a / " +
                           " (F10=Abort,Alt-A=PgmKeys)",
                       settings::Colours[settings::SystemTitle]);
    int result = 0;
    LocateTarget(verb, result);
    screen::RedrawWindowBox(screen::BottomSide, settings::Colours[settings::UserWindow],
                            screen::DoubleBorder, screen::LeaveInside);
    OpenSystemWindow();
    if (result == -1) return;
    stay = -1;
    ChoosePlacement(placementVerb, placement, 3);
    if (placement == PlaceAbandoned) return;
    // The keys list shown over the source menu counts as that menu. A transfer
    // within one menu needs no room; one onto a key still needs Replace, so that a
    // key is never overwritten without its password being asked.
    const bool sameMenu = !source.isKey && source.menuName == Path.names[Path.Depth()];
    if (!(transfer && sameMenu && !Path.keysShown) &&
        !CheckRoom(placement, Path.menu.idType, Path.menu.count, verb))
      continue;
    if (source.isKey && Path.keysShown && Path.keysSelection == source.position) {
      stay = 0;
      return;
    }
    if (!source.isKey && !Path.keysShown && sameMenu && Path.Position() == source.position &&
        (placement == PlaceReplace || (transfer && Path.menu.count < 2))) {
      stay = 0;
      return;
    }
    if (placement == PlaceReplace) {
      Selection target;
      const std::string& packed = Path.Shown().commands[Path.ShownEntry()];
      if (!exec::OpenSelection(packed, target)) continue;
      int answer = 0;
      DeleteSelectionDialog(2, answer, target.subMenu);
      if (answer == 0) continue;
    }
    break;
  }

  before.Take();
  // 3. A transfer takes the source away; its file is written once the target's is.
  if (transfer) {
    if (source.isKey) {
      ClearKey(source.position);
      if (!Path.keysShown) sourceWrite = SourceWrite::Keys;
    } else if (source.menuName != Path.names[Path.Depth()]) {
      RemoveEntry(source.menu, source.position);
      for (int l = 1; l <= Path.Depth(); ++l)
        if (Path.names[l] == source.menuName && Path.selections[l] >= source.position)
          Path.selections[l] = std::max(Path.selections[l] - 1, 1);
      sourceWrite = SourceWrite::OtherMenu;
    } else {
      RemoveEntry(Path.menu, source.position);
      int& t = Path.Highlight();
      if ((placement == PlaceAfter && t >= source.position) ||
          ((placement == PlaceBefore || placement == PlaceReplace) && t > source.position) ||
          (Path.keysShown && t > 1))
        --t;
      if (Path.keysShown) {
        MeasureDescriptions();
        sourceWrite = SourceWrite::CurrentMenu;
      }
    }
  }

  // 4. The target receives it.
  if (Path.keysShown) {
    ReplaceEntry(Path.keys, Path.keysSelection,
                 KeyLabelWith(Path.keysSelection, source.description), source.packed);
  } else {
    if (placement != PlaceAfter) Path.Highlight() = Path.Position();
    InsertSelection(Path.menu, source.description, source.packed, placement, Path.Highlight());
  }
  changed = true;
}

void MenuProperties(int& stay, bool& changed, Snapshot& before) {
  if (Path.keysShown) {
    dialogs::ShowMessage(451, "Can not update programmable keys menu.");
    return;
  }
  before.Take();
  int result = 0;
  EditMenuProperties(Path.names[Path.Depth()], Path.menu.password, Path.menu.idType,
                     Path.menu.title, result, 0);
  if (result != -1) stay = 0;
  if (result == 0) {
    changed = true;
    if (!Path.menu.password.empty()) Path.passwords[Path.Depth()] = Path.menu.password;
  }
}

}  // namespace

void InstallHooks() { common::MaintainSelectionsHook = MaintainSelections; }

void MaintainSelections(int command, int& stay) {
  stay = -1;
  bool changed = false;
  static constexpr int Help[] = {0, HelpAdd, HelpUpdate, HelpDelete, HelpCopy, HelpTransfer,
                                 HelpMenu};
  dialogs::HelpScope help(command >= CommandAdd && command <= CommandMenu
                              ? Help[command]
                              : dialogs::HelpTopic());

  Snapshot before;
  SourceWrite sourceWrite = SourceWrite::None;
  bool go = true;
  Selection fields;
  if (command >= CommandUpdate && command <= CommandTransfer) {
    if (!Path.keysShown && Path.menu.count == 0) {
      dialogs::ShowMessage(400, "Menu has no selections - must choose a selection.");
      go = false;
    } else {
      go = exec::OpenSelection(Path.Shown().commands[Path.ShownEntry()], fields);
    }
  }
  if (go) {
    switch (command) {
      case CommandAdd: Add(changed, before); break;
      case CommandUpdate: Update(stay, changed, before, fields); break;
      case CommandDelete: Delete(changed, before, fields); break;
      case CommandCopy:
      case CommandTransfer: CopyOrTransfer(command, stay, changed, before, sourceWrite); break;
      case CommandMenu: MenuProperties(stay, changed, before); break;
      default: break;
    }
  }

  if (stay != -1 || changed) screen::CloseWindow();
  if (changed) {
    if (Path.keysShown) {
      MeasureKeyLabels();
      DrawKeys();
    } else {
      MeasureDescriptions();
      DrawMenu();
    }
    SaveChanges(before, sourceWrite);
    stay = 0;
  }
  // A password given while opening a selection here opens nothing later.
  SetPasswordInForce("");
}

void ChoosePlacement(const std::string& verb, int& placement, int choices) {
  if (!Path.keysShown && Path.menu.count == 0) {
    placement = PlaceAfter;
    return;
  }
  const int count = choices == 3 ? 3 : 2;
  static const char* const Items[] = {"After", "Before", "Replace"};
  static const char* const Where[] = {" after current selection", " before current selection",
                                      " replacing current selection"};
  for (int i = 1; i <= count; ++i) {
    screen::SetMenuBarItem(i, Items[i - 1]);
    screen::SetMenuBarItem(count + i, verb + Where[i - 1]);
  }
  placement = 0;
  screen::ChoiceMenuBegin("", count, 7, 5, 1);
  screen::ChoiceMenuRun(placement, count, screen::MenuBar);
  screen::ChoiceLevelPop();
}

void InsertSelection(Menu& menu, const std::string& description, const std::string& packed,
                     int placement, int& position) {
  if (menu.count <= 0) {
    menu.count = 0;
    position = 1;
    InsertEntry(menu, position, description, packed);
  } else if (placement == PlaceAfter || placement == PlaceBefore) {
    // After a highlight of 0 (the first selection was transferred away) is before
    // the first; Before it is the first.
    const int p = std::clamp(position, 0, menu.count);
    position = placement == PlaceAfter ? p + 1 : std::max(p, 1);
    InsertEntry(menu, position, description, packed);
  } else {
    position = std::clamp(position, 1, menu.count);
    ReplaceEntry(menu, position, description, packed);
  }
}

bool CheckRoom(int placement, int idType, int count, const std::string& verb) {
  if (placement == PlaceReplace) return true;
  if (Path.keysShown) {
    dialogs::ShowMessage(452, "Cannot insert into programmable keys - " + verb + " aborted.");
    return false;
  }
  if (idType == screen::IdAlphaNumeric && count >= MaxAlphaSelections && count < MaxSelections) {
    dialogs::ShowMessage(401, "No room in menu to insert selection. Change "
                              "menu option type to allow more.");
    return false;
  }
  if (count >= MaxSelections) {
    dialogs::ShowMessage(402, "No room in menu to insert a selection - " + verb + " aborted.");
    return false;
  }
  return true;
}

void LocateTarget(const std::string& verb, int& result) {
  (void)verb;
  result = 0;
  for (;;) {
    int choice = 0, key = 0;
    if (Path.keysShown) {
      screen::ChoiceListRun(choice, Path.keysSelection, key, Path.keys.descriptions, 0);
    } else if (Path.menu.count > 0) {
      int cur = Path.Highlight();
      screen::ChoiceListRun(choice, cur, key, Path.menu.descriptions, 0);
      Path.Highlight() = cur;
    } else {
      screen::GetKeyCode(key);
    }
    int letter = 0;
    if (key == common::KeyEsc) {
      if (Path.keysShown)
        DrawMenu();
      else if (!(Path.Depth() == 1 && OnMainMenu()))
        ShowMenu("");
    } else if (key == common::KeyF10) {
      result = -1;
      return;
    } else if (key == '\\') {
      if (OnMainMenu())
        DrawMenu();
      else
        ShowMenu(settings::MainMenu);
    } else if (key == '/') {
      return;
    } else if (choice == 0 && IsAltLetter(key, letter)) {
      ShowKeysList(letter);
    } else if (choice == 0) {
      screen::Beep();
    } else {
      Selection chosen;
      if (!exec::OpenSelection(
              Path.keysShown ? Path.keys.commands[choice] : Path.menu.commands[choice], chosen)) {
        result = -1;
        continue;
      }
      const std::string sub =
          Left(exec::Substitute(chosen.subMenu, true), SubMenuNameLength);
      if (!sub.empty()) ShowMenu(sub);
    }
  }
}

}  // namespace maint
