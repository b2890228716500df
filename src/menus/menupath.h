// The menu path: the levels from the main menu down to the menu shown, each with its
// menu's name, highlighted selection and password; the menu of the current level,
// the programmable keys and whether their list is shown; the password in force.
// Its fields are its own: the screens read them and change them through its
// operations.
#pragma once
#include <string>
#include <utility>

#include "menus/menufile.h"

namespace menus {

class MenuPath {
 public:
  // One level's name, highlighted selection and password.
  struct Level {
    std::string name;
    int selection = 0;
    std::string password;
  };

  // The current level (0: no menu opened yet).
  int Depth() const { return level_; }
  // Level l's name, highlighted selection and password (l outside 0..MaxLevels
  // reads level 0).
  const std::string& Name(int l) const { return names_[Index(l)]; }
  int Selection(int l) const { return selections_[Index(l)]; }
  const std::string& Password(int l) const { return passwords_[Index(l)]; }
  Level At(int l) const { return {Name(l), Selection(l), Password(l)}; }
  const std::string& CurrentName() const { return names_[level_]; }
  // The password of the current level, replaced by a selection's own password once
  // that is entered; the level a selection opens gets it. Emptied after each run.
  const std::string& PasswordInForce() const { return passwordInForce_; }
  // The menu of the current level, as loaded and as maintenance changed it.
  const Menu& Current() const { return menu_; }
  // The programmable keys: labels and actions 1..26.
  const Menu& Keys() const { return keys_; }
  bool KeysShown() const { return keysShown_; }
  int KeysSelection() const { return keysSelection_; }

  // The current level's highlighted selection (0 when its first one went away).
  int Highlight() const { return selections_[level_]; }
  // The highlighted selection as an entry that exists (a highlight of 0 is the first).
  int Position() const;
  // What the user sees and works on: the keys while their list is shown, else the menu.
  const Menu& Shown() const { return keysShown_ ? keys_ : menu_; }
  // The highlighted entry of what is shown.
  int ShownEntry() const { return keysShown_ ? keysSelection_ : Position(); }

  // One level deeper with its name, highlighted selection and password; false,
  // changing nothing, when the path is at its deepest.
  bool Push(const std::string& name, int selection, const std::string& password);
  // Back to the level above (none below level 0).
  void Pop() {
    if (level_ > 0) --level_;
  }
  // No level open (level 0).
  void Clear() { level_ = 0; }
  // At level 1, the main menu: it keeps its highlight and password when level 1
  // holds it already, else it starts on its first selection with no password.
  void GoHome(const std::string& mainMenu);
  // Back at a level that was current before, with level 1 as it was then (a move
  // whose menu could not be opened).
  void ReturnTo(int level, const Level& first);

  void SetHighlight(int selection) { selections_[level_] = selection; }
  // Level l's highlight (1..the current level).
  void SetSelection(int l, int selection);
  // The current level's own password, as its menu's is now.
  void SetLevelPassword(const std::string& password) { passwords_[level_] = password; }
  void SetPasswordInForce(const std::string& password) { passwordInForce_ = password; }
  // Every level's highlight and password as they were in before (a refused save);
  // the names stay.
  void RestoreSelections(const MenuPath& before);

  // Whether the keys list is shown, and its highlighted key.
  void SetKeysShown(bool shown) { keysShown_ = shown; }
  void SetKeysSelection(int key) { keysSelection_ = key; }

  // The menu or the keys as a load read them (width and stamp included).
  void SetMenu(Menu menu) { menu_ = std::move(menu); }
  void SetKeys(Menu keys) { keys_ = std::move(keys); }
  // An edit of the menu or of the keys, or one put back: its entries, header and
  // width; the stamp stays what the file holds.
  void ReplaceMenu(Menu edited);
  void ReplaceKeys(Menu edited);
  // The width the list gives the entries measured again, after an edit.
  void MeasureMenu();
  void MeasureKeys();
  // The stamp of the menu or the keys that a load of fileName read, for a save to
  // check and renew; null when neither did.
  FileStamp* StampFor(const std::string& fileName);
  // What the menu's or the keys' file holds now, as another write left it.
  void SetMenuStamp(FileStamp stamp) { menu_.stamp = std::move(stamp); }
  void SetKeysStamp(FileStamp stamp) { keys_.stamp = std::move(stamp); }

 private:
  static int Index(int l) { return l < 0 || l > MaxLevels ? 0 : l; }

  int level_ = 0;
  std::string names_[MaxLevels + 1];
  int selections_[MaxLevels + 1] = {};
  std::string passwords_[MaxLevels + 1];
  std::string passwordInForce_;
  Menu menu_;
  Menu keys_ = EmptyKeyTable();
  bool keysShown_ = false;
  int keysSelection_ = 1;
};

}  // namespace menus
