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

int Level() { return std::clamp(MenuLevel, 0, MaxLevels); }
int& Highlight() { return LevelSelection[Level()]; }
// The highlighted selection as an entry that exists (a highlight of 0 is the first).
int Position() { return std::clamp(Highlight(), 1, std::max(SelectionCount, 1)); }

// A selection opened for maintenance: its password asked when it has one, its
// fields split as a run would split them.
struct Unlocked {
  std::string password, initialInput, inputPrompt, batchCommands, subMenu;
  int mode = 0;
};

bool Unlock(const std::string& packed, Unlocked& fields) {
  bool cancelled = false;
  exec::UnpackSelection(packed, cancelled);
  if (cancelled) return false;
  fields.password = dialogs::IsProtected(packed) ? PasswordInForce : "";
  fields.initialInput = exec::InitialInput;
  fields.inputPrompt = exec::InputPrompt;
  fields.mode = exec::ExecutionMode;
  fields.batchCommands = exec::BatchCommands;
  fields.subMenu = exec::SubMenuName;
  return true;
}

std::string KeyLabelWith(int key, const std::string& description) {
  return Left(KeyLabels[key], KeyLabelPrefix) + " " + description;
}

// What the edit started from, so that a save that failed leaves nothing changed
// on the screen that is not on the disk.
struct Snapshot {
  std::string descriptions[MaxSelections + 1], commands[MaxSelections + 1];
  int count = 0, idType = 0, descriptionWidth = 0;
  std::string title, password;
  int levelSelection[MaxLevels + 1] = {};
  std::string levelPassword[MaxLevels + 1];
  std::string keyLabels[KeyCount + 1], keyActions[KeyCount + 1];
  int keyLabelWidth = 0;

  void Take() {
    std::copy(SelectionDescriptions, SelectionDescriptions + MaxSelections + 1, descriptions);
    std::copy(SelectionCommands, SelectionCommands + MaxSelections + 1, commands);
    count = SelectionCount;
    idType = IdType;
    descriptionWidth = DescriptionWidth;
    title = MenuTitle;
    password = MenuPassword;
    std::copy(LevelSelection, LevelSelection + MaxLevels + 1, levelSelection);
    std::copy(LevelPassword, LevelPassword + MaxLevels + 1, levelPassword);
    std::copy(KeyLabels, KeyLabels + KeyCount + 1, keyLabels);
    std::copy(KeyActions, KeyActions + KeyCount + 1, keyActions);
    keyLabelWidth = KeyLabelWidth;
  }
  void RestoreMenu() const {
    std::copy(descriptions, descriptions + MaxSelections + 1, SelectionDescriptions);
    std::copy(commands, commands + MaxSelections + 1, SelectionCommands);
    SelectionCount = count;
    IdType = idType;
    DescriptionWidth = descriptionWidth;
    MenuTitle = title;
    MenuPassword = password;
    std::copy(levelSelection, levelSelection + MaxLevels + 1, LevelSelection);
    std::copy(levelPassword, levelPassword + MaxLevels + 1, LevelPassword);
  }
  void RestoreKeys() const {
    std::copy(keyLabels, keyLabels + KeyCount + 1, KeyLabels);
    std::copy(keyActions, keyActions + KeyCount + 1, KeyActions);
    KeyLabelWidth = keyLabelWidth;
  }
};

void MeasureDescriptions() {
  DescriptionWidth = 0;
  for (int i = 1; i <= SelectionCount; ++i)
    DescriptionWidth = std::max(DescriptionWidth, Len(SelectionDescriptions[i]));
}

void MeasureKeyLabels() {
  KeyLabelWidth = 0;
  for (int k = 1; k <= KeyCount; ++k) KeyLabelWidth = std::max(KeyLabelWidth, Len(KeyLabels[k]));
}

void DrawKeys() {
  screen::ChoiceListInit(KeysListSelection, KeyLabels, KeyCount, KeyLabelWidth, screen::IdKeyLabel,
                         0);
}

int WriteCurrentMenu() {
  return WriteMenuFile(MenuNames[Level()] + ".MNU", MenuPassword, MenuTitle, IdType,
                       SelectionCount, SelectionDescriptions, SelectionCommands);
}

int WriteKeys() {
  return WriteMenuFile(KeysFileName, "", "", 0, KeyCount, KeyLabels, KeyActions);
}

// The current menu as its file has it now (after a save was refused because it
// changed there).
void ReloadCurrentMenu() {
  MenuShown = false;
  ShowMenu(MenuNames[Level()]);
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
  const bool keys = KeysListShown;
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
        int shownKey = KeysListSelection;
        before.RestoreMenu();
        KeysListSelection = shownKey;
      }
      if (written == WriteConflict) MenuShown = false;
      break;
    case SourceWrite::OtherMenu: {
      const SourceSelection& s = TransferSource;
      const std::string fileName = s.menuName + ".MNU";
      menus::FileStamp stamp = s.stamp;
      written = SaveMenuBytes(fileName,
                              MenuFileBytes(fileName, s.password, s.title, s.idType, s.count,
                                            s.descriptions, s.commands),
                              StampNames(stamp, fileName) ? &stamp : nullptr);
      if (written != WriteOk) {
        for (int l = 1; l <= Level(); ++l)
          if (l != Level()) LevelSelection[l] = before.levelSelection[l];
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

bool OnMainMenu() { return MenuNames[Level()] == settings::MainMenu; }

void Add(bool& changed, Snapshot& before) {
  if (!CheckRoom(PlaceAfter, IdType, SelectionCount, "add")) return;
  int placement = 0;
  ChoosePlacement("Add", placement, 2);
  if (placement == PlaceAbandoned) return;
  std::string password, description, initialInput, inputPrompt, commands, subMenu;
  int mode = 0, result = 0;
  EditSelection(password, description, initialInput, inputPrompt, mode, commands, subMenu,
                result, -1);
  if (result == -1) return;
  before.Take();
  const std::string packed =
      PackSelection(password, initialInput, inputPrompt, mode, commands, subMenu);
  InsertSelection(SelectionCount, SelectionDescriptions, SelectionCommands, description, packed,
                  placement, Highlight());
  changed = true;
}

void Update(int& stay, bool& changed, Snapshot& before, Unlocked& fields) {
  const bool keys = KeysListShown;
  const int at = keys ? KeysListSelection : Position();
  std::string description = keys ? Mid(KeyLabels[at], KeyLabelPrefix + 2) : SelectionDescriptions[at];
  int result = 0;
  EditSelection(fields.password, description, fields.initialInput, fields.inputPrompt, fields.mode,
                fields.batchCommands, fields.subMenu, result, 0);
  if (result == 0) {
    before.Take();
    const std::string packed = PackSelection(fields.password, fields.initialInput,
                                             fields.inputPrompt, fields.mode,
                                             fields.batchCommands, fields.subMenu);
    if (keys) {
      KeyActions[at] = packed;
      KeyLabels[at] = KeyLabelWith(at, description);
    } else {
      SelectionDescriptions[at] = description;
      SelectionCommands[at] = packed;
    }
    changed = true;
  }
  if (result != -1) stay = 0;
}

void Delete(bool& changed, Snapshot& before, const Unlocked& fields) {
  int result = 0;
  DeleteSelectionDialog(1, result, fields.subMenu);
  if (result == 0) return;
  before.Take();
  if (KeysListShown) {
    KeyActions[KeysListSelection].clear();
    KeyLabels[KeysListSelection] = Left(KeyLabels[KeysListSelection], KeyLabelPrefix);
  } else {
    const int p = Position();
    int& n = SelectionCount;
    if (n > 1 && n > p) {
      ShiftEntries(SelectionDescriptions, p, n - 1, 1);
      ShiftEntries(SelectionCommands, p, n - 1, 1);
    }
    --n;
    if (Highlight() > n) Highlight() = n;
  }
  changed = true;
}

// Removes entry at from the arrays 1..count.
void RemoveEntry(std::string descriptions[], std::string commands[], int& count, int at) {
  if (count > 1 && count > at) {
    ShiftEntries(descriptions, at, count - 1, 1);
    ShiftEntries(commands, at, count - 1, 1);
  }
  --count;
}

void CopyOrTransfer(int command, int& stay, bool& changed, Snapshot& before,
                    SourceWrite& sourceWrite) {
  const bool transfer = command == CommandTransfer;
  const std::string verb = transfer ? "transfer" : "copy";
  const std::string placementVerb = transfer ? "Transfer" : "Copy";

  // 1. The source, as stored.
  SourceSelection& source = TransferSource;
  source = {};
  source.isKey = KeysListShown;
  source.menuName = MenuNames[Level()];
  if (source.isKey) {
    source.position = KeysListSelection;
    source.description = Mid(KeyLabels[source.position], KeyLabelPrefix + 2);
    source.packed = KeyActions[source.position];
  } else {
    source.position = Position();
    source.description = SelectionDescriptions[source.position];
    source.packed = SelectionCommands[source.position];
    if (transfer) {
      source.title = MenuTitle;
      source.idType = IdType;
      source.password = MenuPassword;
      source.count = SelectionCount;
      std::copy(SelectionDescriptions, SelectionDescriptions + MaxSelections + 1,
                source.descriptions);
      std::copy(SelectionCommands, SelectionCommands + MaxSelections + 1, source.commands);
      source.stamp = MenuStamp;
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
    const bool sameMenu = !source.isKey && source.menuName == MenuNames[Level()];
    if (!(transfer && sameMenu && !KeysListShown) &&
        !CheckRoom(placement, IdType, SelectionCount, verb))
      continue;
    if (source.isKey && KeysListShown && KeysListSelection == source.position) {
      stay = 0;
      return;
    }
    if (!source.isKey && !KeysListShown && sameMenu && Position() == source.position &&
        (placement == PlaceReplace || (transfer && SelectionCount < 2))) {
      stay = 0;
      return;
    }
    if (placement == PlaceReplace) {
      Unlocked target;
      const std::string& packed =
          KeysListShown ? KeyActions[KeysListSelection] : SelectionCommands[Position()];
      if (!Unlock(packed, target)) continue;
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
      KeyActions[source.position].clear();
      KeyLabels[source.position] = Left(KeyLabels[source.position], KeyLabelPrefix);
      if (!KeysListShown) sourceWrite = SourceWrite::Keys;
    } else if (source.menuName != MenuNames[Level()]) {
      RemoveEntry(source.descriptions, source.commands, source.count, source.position);
      for (int l = 1; l <= Level(); ++l)
        if (MenuNames[l] == source.menuName && LevelSelection[l] >= source.position)
          LevelSelection[l] = std::max(LevelSelection[l] - 1, 1);
      sourceWrite = SourceWrite::OtherMenu;
    } else {
      RemoveEntry(SelectionDescriptions, SelectionCommands, SelectionCount, source.position);
      int& t = Highlight();
      if ((placement == PlaceAfter && t >= source.position) ||
          ((placement == PlaceBefore || placement == PlaceReplace) && t > source.position) ||
          (KeysListShown && t > 1))
        --t;
      if (KeysListShown) {
        MeasureDescriptions();
        sourceWrite = SourceWrite::CurrentMenu;
      }
    }
  }

  // 4. The target receives it.
  if (KeysListShown) {
    KeyActions[KeysListSelection] = source.packed;
    KeyLabels[KeysListSelection] = KeyLabelWith(KeysListSelection, source.description);
  } else {
    if (placement != PlaceAfter) Highlight() = Position();
    InsertSelection(SelectionCount, SelectionDescriptions, SelectionCommands, source.description,
                    source.packed, placement, Highlight());
  }
  changed = true;
}

void MenuProperties(int& stay, bool& changed, Snapshot& before) {
  if (KeysListShown) {
    dialogs::ShowMessage(451, "Can not update programmable keys menu.");
    return;
  }
  before.Take();
  int result = 0;
  EditMenuProperties(MenuNames[Level()], MenuPassword, IdType, MenuTitle, result, 0);
  if (result != -1) stay = 0;
  if (result == 0) {
    changed = true;
    if (!MenuPassword.empty()) LevelPassword[Level()] = MenuPassword;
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
  Unlocked fields;
  if (command >= CommandUpdate && command <= CommandTransfer) {
    if (!KeysListShown && SelectionCount == 0) {
      dialogs::ShowMessage(400, "Menu has no selections - must choose a selection.");
      go = false;
    } else {
      go = Unlock(KeysListShown ? KeyActions[KeysListSelection] : SelectionCommands[Position()],
                  fields);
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
    if (KeysListShown) {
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
  if (!KeysListShown && SelectionCount == 0) {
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

void InsertSelection(int& count, std::string descriptions[], std::string commands[],
                     const std::string& description, const std::string& packed, int placement,
                     int& position) {
  if (count <= 0) {
    position = 1;
    count = 1;
  } else if (placement == PlaceAfter || placement == PlaceBefore) {
    // After a highlight of 0 (the first selection was transferred away) is before
    // the first; Before it is the first.
    const int p = std::clamp(position, 0, count);
    const int from = std::max(p, 1);
    ShiftEntries(descriptions, count + 1, from + 1, -1);
    ShiftEntries(commands, count + 1, from + 1, -1);
    position = placement == PlaceAfter ? p + 1 : from;
    ++count;
  } else {
    position = std::clamp(position, 1, count);
  }
  descriptions[position] = description;
  commands[position] = packed;
}

void ShiftEntries(std::string entries[], int first, int last, int step) {
  if (step == 0) return;
  for (int i = first; step > 0 ? i <= last : i >= last; i += step) entries[i] = entries[i + step];
}

bool CheckRoom(int placement, int idType, int count, const std::string& verb) {
  if (placement == PlaceReplace) return true;
  if (KeysListShown) {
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
    if (KeysListShown) {
      screen::ChoiceListRun(choice, KeysListSelection, key, KeyLabels, 0);
    } else if (SelectionCount > 0) {
      int cur = Highlight();
      screen::ChoiceListRun(choice, cur, key, SelectionDescriptions, 0);
      Highlight() = cur;
    } else {
      screen::GetKeyCode(key);
    }
    int letter = 0;
    if (key == common::KeyEsc) {
      if (KeysListShown)
        DrawMenu();
      else if (!(Level() == 1 && OnMainMenu()))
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
      Unlocked chosen;
      if (!Unlock(KeysListShown ? KeyActions[choice] : SelectionCommands[choice], chosen)) {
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
