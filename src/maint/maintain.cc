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
using common::Mid;
using namespace menus;

namespace {

constexpr int KeyLabelPrefix = 6;  // scan-code character + "Alt-" + letter
constexpr int HelpAdd = 8, HelpUpdate = 9, HelpDelete = 12, HelpCopy = 13, HelpTransfer = 14,
              HelpMenu = 15;

// The prefix fills characters 1 to 6 and the blank is character 7, so a description is read back
// from character KeyLabelPrefix + 2, which is 8.
std::string KeyLabelWith(int key, const std::string& description) {
  return Left(Path.Keys().descriptions[key], KeyLabelPrefix) + " " + description;
}

// The key without action, its label without description.
void ClearKey(Menu& keys, int key) {
  // The slot itself stays, because the keys list is drawn with a fixed KeyCount entries; deleting
  // a key empties it and moves no other.
  keys.commands[key].clear();
  keys.descriptions[key] = Left(keys.descriptions[key], KeyLabelPrefix);
}

// What the edit started from, so that a save that failed leaves nothing changed
// on the screen that is not on the disk.
struct Snapshot {
  MenuPath path;

  // Call this after the last question to the user and before the first edit of Path; a snapshot
  // taken later would restore the edit itself.
  void Take() { path = Path; }
  // The stamps stay: they are what the files on disk hold, not part of the edit.
  void RestoreMenu() const {
    Path.ReplaceMenu(path.Current());
    Path.RestoreSelections(path);
  }
  void RestoreKeys() const { Path.ReplaceKeys(path.Keys()); }
};

void DrawKeys() {
  screen::ChoiceListInit(Path.KeysSelection(), Path.Keys().descriptions, KeyCount,
                         Path.Keys().width, screen::IdKeyLabel, 0);
}

int WriteCurrentMenu() { return WriteMenuFile(Path.CurrentName() + ".MNU", Path.Current()); }

int WriteKeys() { return WriteMenuFile(KeysFileName, Path.Keys()); }

// The current menu as its file has it now (after a save was refused because it
// changed there).
void ReloadCurrentMenu() {
  ReadMenuAgain();
  ShowMenu(Path.CurrentName());
}

void ReloadKeys() {
  ReadKeysAgain();
  ShowKeysList(0);
}

// Which file still has to lose the transferred selection once the target is saved.
enum class SourceWrite { None, Keys, CurrentMenu, OtherMenu };

// Saves the target, then the transfer's source. Whatever could not be saved is
// put back in memory as its file has it, and the user sees that state.
void SaveChanges(const Snapshot& before, SourceWrite source) {
  // The target is whichever list is shown. It is written before the source, so a transfer that
  // fails halfway leaves the selection in two files rather than in none.
  const bool keys = Path.KeysShown();
  const int target = keys ? WriteKeys() : WriteCurrentMenu();
  if (target != WriteOk) {
    // Both go back, because a transfer may have taken the selection out of one and put it into the
    // other. After a conflict the file is read again; after another failure the restored state is
    // simply redrawn.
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
      // The target menu is on disk by now, so a failure here undoes the keys alone: the key keeps
      // its selection and the menu has it too.
      written = WriteKeys();
      if (written != WriteOk) before.RestoreKeys();
      if (written == WriteConflict) ReadKeysAgain();
      break;
    case SourceWrite::CurrentMenu:
      written = WriteCurrentMenu();
      if (written != WriteOk) {
        // The keys are saved; only the menu behind their list goes back.
        const int shownKey = Path.KeysSelection();
        // This puts the selections back as well as the menu, hence the key position carried around
        // it.
        before.RestoreMenu();
        Path.SetKeysSelection(shownKey);
      }
      if (written == WriteConflict) ReadMenuAgain();
      break;
    case SourceWrite::OtherMenu: {
      const SourceSelection& s = TransferSource;
      const std::string fileName = s.menuName + ".MNU";
      // This is the stamp the menu had when the transfer began. It goes along with the save when
      // it names the file being written.
      menus::FileStamp stamp = s.menu.stamp;
      written = SaveMenuBytes(fileName, MenuFileBytes(fileName, s.menu),
                              StampNames(stamp, fileName) ? &stamp : nullptr);
      if (written != WriteOk) {
        // The source file still holds the selection, so the bars that moved up for its removal
        // move back. The current level is left out: the source is another menu, and this level's
        // bar may stand on the entry just saved.
        for (int l = 1; l <= Path.Depth(); ++l)
          if (l != Path.Depth()) Path.SetSelection(l, before.path.Selection(l));
      }
      break;
    }
  }
}

// Codes above 255 are extended keys, with the scan code at key - 255: key 285 is compared as 30. A
// match at table index 0 gives letter 1, which keeps 0 free for no match.
bool IsAltLetter(int key, int& letter) {
  letter = 0;
  if (key <= 255) return false;
  for (int k = 0; k < KeyCount; ++k)
    if (key - 255 == common::LetterScanCodes[k]) letter = k + 1;
  return letter != 0;
}

bool OnMainMenu() { return Path.CurrentName() == settings::MainMenu; }

// An entry placed into the menu shown (InsertSelection), the highlight left on it.
void PlaceIntoMenu(const std::string& description, const std::string& packed, int placement) {
  // The edit is made on a copy that replaces the menu whole. The highlight is set afterwards,
  // since InsertSelection works out the new entry's position.
  Menu menu = Path.Current();
  int position = Path.Highlight();
  InsertSelection(menu, description, packed, placement, position);
  Path.ReplaceMenu(std::move(menu));
  Path.SetHighlight(position);
}

void Add(bool& changed, Snapshot& before) {
  // Asked before any form opens, so that nothing is typed in vain. PlaceAfter stands for both
  // placements offered below, as Add does not offer Replace. With the keys list shown this
  // refuses.
  if (!CheckRoom(PlaceAfter, Path.Current().idType, Path.Current().count, "add")) return;
  int placement = 0;
  ChoosePlacement("Add", placement, 2);
  if (placement == PlaceAbandoned) return;
  Selection added;
  int result = 0;
  EditSelection(added, result, -1);
  if (result == -1) return;
  before.Take();
  PlaceIntoMenu(added.description, Pack(added), placement);
  changed = true;
}

void Update(int& stay, bool& changed, Snapshot& before, Selection& fields) {
  const bool keys = Path.KeysShown();
  const int at = Path.ShownEntry();
  fields.description = keys ? Mid(Path.Keys().descriptions[at], KeyLabelPrefix + 2)
                            : Path.Current().descriptions[at];
  int result = 0;
  // Three outcomes: 0 stores the fields, -1 gives up and leaves stay at -1, and any other value
  // ends the command without a save.
  EditSelection(fields, result, 0);
  if (result == 0) {
    before.Take();
    Menu edited = Path.Shown();
    ReplaceEntry(edited, at, keys ? KeyLabelWith(at, fields.description) : fields.description,
                 Pack(fields));
    if (keys)
      Path.ReplaceKeys(std::move(edited));
    else
      Path.ReplaceMenu(std::move(edited));
    changed = true;
  }
  if (result != -1) stay = 0;
}

void Delete(bool& changed, Snapshot& before, const Selection& fields) {
  int result = 0;
  // A result of 0 covers Abort and also a sub-menu file that could not be deleted; the selection
  // stays in both cases. A sub-menu file the user chose to delete is gone on return, so the
  // snapshot taken below brings back the selection but not that file.
  DeleteSelectionDialog(1, result, fields.subMenu);
  if (result == 0) return;
  before.Take();
  if (Path.KeysShown()) {
    Menu keys = Path.Keys();
    ClearKey(keys, Path.KeysSelection());
    Path.ReplaceKeys(std::move(keys));
  } else {
    Menu menu = Path.Current();
    RemoveEntry(menu, Path.Position());
    Path.ReplaceMenu(std::move(menu));
    // With the last of 5 entries removed, the highlight goes from 5 to 4. With the only entry
    // removed it becomes 0, which InsertSelection accepts.
    if (Path.Highlight() > Path.Current().count) Path.SetHighlight(Path.Current().count);
  }
  changed = true;
}

// No entry is added or removed before step 3, so the returns in step 2 have no entries to put
// back. Steps 3 and 4 edit in memory only; sourceWrite tells SaveChanges which second file the
// transfer has touched.
void CopyOrTransfer(int command, int& stay, bool& changed, Snapshot& before,
                    SourceWrite& sourceWrite) {
  const bool transfer = command == CommandTransfer;
  const std::string verb = transfer ? "transfer" : "copy";
  const std::string placementVerb = transfer ? "Transfer" : "Copy";

  // 1. The source, as stored.
  SourceSelection& source = TransferSource;
  // TransferSource outlives this call's locals: SaveChanges reads it again to write a source menu
  // that is no longer shown.
  source = {};
  source.isKey = Path.KeysShown();
  source.menuName = Path.CurrentName();
  if (source.isKey) {
    source.position = Path.KeysSelection();
    source.description = Mid(Path.Keys().descriptions[source.position], KeyLabelPrefix + 2);
    source.packed = Path.Keys().commands[source.position];
  } else {
    source.position = Path.Position();
    source.description = Path.Current().descriptions[source.position];
    source.packed = Path.Current().commands[source.position];
    if (transfer) {
      // The user may walk to another menu before choosing the target, so the whole source menu is
      // kept for removing the entry later. A copy needs just the entry.
      source.menu = Path.Current();
    }
  }

  // 2. Where it goes.
  int placement = 0;
  for (;;) {
    // Each round starts with the system menu's window open, closes it so that the user can see the
    // lists, and opens it again before asking for the placement. A round repeated by continue
    // therefore finds it open again.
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
    const bool sameMenu = !source.isKey && source.menuName == Path.CurrentName();
    if (!(transfer && sameMenu && !Path.KeysShown()) &&
        !CheckRoom(placement, Path.Current().idType, Path.Current().count, verb))
      continue;
    // Key and target are the same, so there is nothing to do. A stay of 0 with nothing changed
    // closes the window without saving.
    if (source.isKey && Path.KeysShown() && Path.KeysSelection() == source.position) {
      stay = 0;
      return;
    }
    // Replacing a selection with itself changes nothing, and neither does transferring a menu's
    // only selection to a place beside itself.
    if (!source.isKey && !Path.KeysShown() && sameMenu && Path.Position() == source.position &&
        (placement == PlaceReplace || (transfer && Path.Current().count < 2))) {
      stay = 0;
      return;
    }
    if (placement == PlaceReplace) {
      Selection target;
      const std::string& packed = Path.Shown().commands[Path.ShownEntry()];
      // The target is opened before it is overwritten; if it cannot be, the user locates another
      // place.
      if (!exec::OpenSelection(packed, target)) continue;
      int answer = 0;
      // Mode 2 returns 1 without a question when the target names no existing sub-menu. Otherwise
      // 1 deletes the old sub-menu and 2 leaves it; 0 sends the user back to locate a target.
      DeleteSelectionDialog(2, answer, target.subMenu);
      if (answer == 0) continue;
    }
    break;
  }

  // Taken after the walk through the menus, so a restore returns to the target the user chose and
  // not to where the command began.
  before.Take();
  // 3. A transfer takes the source away; its file is written once the target's is.
  if (transfer) {
    if (source.isKey) {
      Menu keys = Path.Keys();
      ClearKey(keys, source.position);
      Path.ReplaceKeys(std::move(keys));
      // From key to key both changes are in the one keys file, which is saved as the target, so no
      // second write is needed.
      if (!Path.KeysShown()) sourceWrite = SourceWrite::Keys;
    } else if (source.menuName != Path.CurrentName()) {
      RemoveEntry(source.menu, source.position);
      // The same menu may be open at several levels of the path. With entry 3 removed, a bar on 5
      // moves to 4 and so stays on its selection; the lower limit of 1 serves a bar on a removed
      // first entry.
      for (int l = 1; l <= Path.Depth(); ++l)
        if (Path.Name(l) == source.menuName && Path.Selection(l) >= source.position)
          Path.SetSelection(l, std::max(Path.Selection(l) - 1, 1));
      sourceWrite = SourceWrite::OtherMenu;
    } else {
      Menu menu = Path.Current();
      RemoveEntry(menu, source.position);
      Path.ReplaceMenu(std::move(menu));
      // The target position must allow for the entry just removed. Moving entry 2 after entry 5
      // lowers the highlight to 4, and the insertion then lands at 5, right behind the old fifth
      // entry. Before and Replace on a later entry shift the same way. Moving entry 1 after itself
      // gives 0, and it becomes the first again.
      const int t = Path.Highlight();
      if ((placement == PlaceAfter && t >= source.position) ||
          ((placement == PlaceBefore || placement == PlaceReplace) && t > source.position) ||
          (Path.KeysShown() && t > 1))
        Path.SetHighlight(t - 1);
      if (Path.KeysShown()) {
        // MaintainSelections measures the list that is shown, which is the keys here, so the menu
        // behind it has to be measured now.
        Path.MeasureMenu();
        sourceWrite = SourceWrite::CurrentMenu;
      }
    }
  }

  // 4. The target receives it.
  if (Path.KeysShown()) {
    Menu keys = Path.Keys();
    // The label prefix comes from the target key, so the selection takes on that key's letter and
    // brings only its description along.
    ReplaceEntry(keys, Path.KeysSelection(), KeyLabelWith(Path.KeysSelection(), source.description),
                 source.packed);
    Path.ReplaceKeys(std::move(keys));
  } else {
    // For After the highlight is left alone, since a 0 from step 3 has a meaning there:
    // InsertSelection places the entry first.
    if (placement != PlaceAfter) Path.SetHighlight(Path.Position());
    PlaceIntoMenu(source.description, source.packed, placement);
  }
  changed = true;
}

void MenuProperties(int& stay, bool& changed, Snapshot& before) {
  if (Path.KeysShown()) {
    dialogs::ShowMessage(451, "Can not update programmable keys menu.");
    return;
  }
  before.Take();
  int result = 0;
  Menu menu = Path.Current();
  EditMenuProperties(Path.CurrentName(), menu.password, menu.idType, menu.title, result, 0);
  Path.ReplaceMenu(std::move(menu));
  if (result != -1) stay = 0;
  if (result == 0) {
    changed = true;
    // The level's remembered password follows the new one, as later prompts may be given it. When
    // the password was cleared, the remembered one stays as it was.
    if (!Path.Current().password.empty()) Path.SetLevelPassword(Path.Current().password);
  }
}

}  // namespace

void InstallHooks() { common::MaintainSelectionsHook = MaintainSelections; }

void MaintainSelections(int command, int& stay) {
  // The handlers change stay only to end the command: -1 without a change leaves the window open,
  // while any change ends with the window closed and stay at 0.
  stay = -1;
  bool changed = false;
  // Indexed by command, so the entries must keep the order of the Command values, starting at 1. A
  // command outside that range keeps the help topic already set.
  static constexpr int Help[] = {0, HelpAdd, HelpUpdate, HelpDelete, HelpCopy, HelpTransfer,
                                 HelpMenu};
  dialogs::HelpScope help(command >= CommandAdd && command <= CommandMenu
                              ? Help[command]
                              : dialogs::HelpTopic());

  Snapshot before;
  SourceWrite sourceWrite = SourceWrite::None;
  bool go = true;
  Selection fields;
  // These commands work on an existing selection, which is opened first. The range test needs
  // Update, Delete, Copy and Transfer to be consecutive values.
  if (command >= CommandUpdate && command <= CommandTransfer) {
    if (!Path.KeysShown() && Path.Current().count == 0) {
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

  // The window goes before the list is measured and drawn. Saving comes last, because SaveChanges
  // redraws the list itself when the target cannot be saved.
  if (stay != -1 || changed) screen::CloseWindow();
  if (changed) {
    if (Path.KeysShown()) {
      Path.MeasureKeys();
      DrawKeys();
    } else {
      Path.MeasureMenu();
      DrawMenu();
    }
    SaveChanges(before, sourceWrite);
    stay = 0;
  }
  // A password given while opening a selection here opens nothing later.
  SetPasswordInForce("");
}

void ChoosePlacement(const std::string& verb, int& placement, int choices) {
  // An empty menu has no entry to stand before or to replace, so the question is skipped.
  if (!Path.KeysShown() && Path.Current().count == 0) {
    placement = PlaceAfter;
    return;
  }
  const int count = choices == 3 ? 3 : 2;
  static const char* const Items[] = {"After", "Before", "Replace"};
  static const char* const Where[] = {" after current selection", " before current selection",
                                      " replacing current selection"};
  // The bar takes the names first and the descriptions after them: with 3 choices, 1 to 3 and 4 to
  // 6. The number chosen is used as the placement, so Items must keep the order of the Place
  // values.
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
  // In an empty menu every placement, Replace included, creates entry 1.
  if (menu.count <= 0) {
    menu.count = 0;
    position = 1;
    InsertEntry(menu, position, description, packed);
  } else if (placement == PlaceAfter || placement == PlaceBefore) {
    // After a highlight of 0 (the first selection was transferred away) is before
    // the first; Before it is the first.
    const int p = std::clamp(position, 0, menu.count);
    // With 4 entries and the highlight on 2, After inserts at 3, while Before inserts at 2 and
    // pushes the old second entry to 3. Position returns the place of the new entry.
    position = placement == PlaceAfter ? p + 1 : std::max(p, 1);
    InsertEntry(menu, position, description, packed);
  } else {
    position = std::clamp(position, 1, menu.count);
    ReplaceEntry(menu, position, description, packed);
  }
}

bool CheckRoom(int placement, int idType, int count, const std::string& verb) {
  // Replacing adds no entry, so it passes even for the keys and for a full menu.
  if (placement == PlaceReplace) return true;
  if (Path.KeysShown()) {
    dialogs::ShowMessage(452, "Cannot insert into programmable keys - " + verb + " aborted.");
    return false;
  }
  // This advice is given only while another option type would still make room; from MaxSelections
  // on, the message below applies instead.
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

// The user walks through the menus and the keys list until "/" takes the highlighted place or F10
// gives up with -1. The target is not returned as such: the bar position is stored in Path each
// round, and the caller reads it from there.
void LocateTarget(const std::string& verb, int& result) {
  (void)verb;
  result = 0;
  for (;;) {
    int choice = 0, key = 0;
    if (Path.KeysShown()) {
      int cur = Path.KeysSelection();
      screen::ChoiceListRun(choice, cur, key, Path.Keys().descriptions, 0);
      Path.SetKeysSelection(cur);
    } else if (Path.Current().count > 0) {
      int cur = Path.Highlight();
      screen::ChoiceListRun(choice, cur, key, Path.Current().descriptions, 0);
      Path.SetHighlight(cur);
    } else {
      // An empty menu has no list to run, so keys are read directly; this lets "/" choose it as a
      // target.
      screen::GetKeyCode(key);
    }
    int letter = 0;
    if (key == common::KeyEsc) {
      // Esc closes the keys list first and shows the menu behind it. On the main menu at level 1
      // it does nothing.
      if (Path.KeysShown())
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
              Path.Shown().commands[choice], chosen)) {
        result = -1;
        continue;
      }
      const std::string sub =
          Left(exec::Substitute(chosen.subMenu, true), SubMenuNameLength);
      // The test is needed because ShowMenu with an empty name is the Esc step above; a selection
      // without a sub-menu must leave the user where they are.
      if (!sub.empty()) ShowMenu(sub);
    }
  }
}

}  // namespace maint
