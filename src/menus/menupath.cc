#include "menus/menupath.h"

#include <algorithm>

#include "common/text.h"

namespace menus {

namespace {

// The width the list gives the entries: the longest description of 1..count.
int Widest(const Menu& menu, int count) {
  int width = 0;
  for (int i = 1; i <= count; ++i) width = std::max(width, common::Len(menu.descriptions[i]));
  return width;
}

}  // namespace

int MenuPath::Position() const { return std::clamp(Highlight(), 1, std::max(menu_.count, 1)); }

bool MenuPath::Push(const std::string& name, int selection, const std::string& password) {
  if (level_ >= MaxLevels) return false;
  ++level_;
  names_[level_] = name;
  selections_[level_] = selection;
  passwords_[level_] = password;
  return true;
}

void MenuPath::GoHome(const std::string& mainMenu) {
  if (level_ == 0 || names_[1] != mainMenu) {
    names_[1] = mainMenu;
    selections_[1] = 1;
    passwords_[1].clear();
  }
  level_ = 1;
}

void MenuPath::ReturnTo(int level, const Level& first) {
  level_ = Index(level);
  names_[1] = first.name;
  selections_[1] = first.selection;
  passwords_[1] = first.password;
}

void MenuPath::SetSelection(int l, int selection) {
  if (l >= 1 && l <= level_) selections_[l] = selection;
}

void MenuPath::RestoreSelections(const MenuPath& before) {
  std::copy(std::begin(before.selections_), std::end(before.selections_), selections_);
  std::copy(std::begin(before.passwords_), std::end(before.passwords_), passwords_);
}

void MenuPath::ReplaceMenu(Menu edited) {
  edited.stamp = std::move(menu_.stamp);
  menu_ = std::move(edited);
}

void MenuPath::ReplaceKeys(Menu edited) {
  edited.stamp = std::move(keys_.stamp);
  keys_ = std::move(edited);
}

void MenuPath::MeasureMenu() { menu_.width = Widest(menu_, menu_.count); }

void MenuPath::MeasureKeys() { keys_.width = Widest(keys_, KeyCount); }

FileStamp* MenuPath::StampFor(const std::string& fileName) {
  if (fileName == KeysFileName) return StampNames(keys_.stamp, fileName) ? &keys_.stamp : nullptr;
  return StampNames(menu_.stamp, fileName) ? &menu_.stamp : nullptr;
}

}  // namespace menus
