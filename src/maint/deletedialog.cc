// The question whether a selection, and the sub-menu it names, are deleted.
#include "common/markers.h"
#include "dialogs/message.h"
#include "dialogs/password.h"
#include "dialogs/state.h"
#include "files/fileutil.h"
#include "maint/maintain.h"
#include "maint/sendrecv.h"
#include "menus/menufile.h"
#include "menus/state.h"
#include "platform/dos.h"
#include "screen/choice.h"
#include "screen/state.h"
#include "screen/windows.h"
#include "settings/setup.h"

namespace maint {

namespace {

constexpr int DeleteHelp = 12;

// The sub-menu's file goes, and its RAM copy with it; a protected sub-menu asks
// its password first. False, the user told why, when the file stays: its password
// given up, the file unreadable (so its password cannot be checked), read-only as
// DOS keeps such a file, or not deleted.
bool DeleteSubMenu(const std::string& dir, const std::string& name) {
  const std::string fileName = name + ".MNU";
  const std::string path = dir + fileName;
  std::string data, header;
  size_t pos = 0;
  if (int status = platform::ReadWholeFile(path, data); status != 0) {
    dialogs::ShowMessage(MessageCannotRead, "Cannot read " + files::FailureText(path, status));
    return false;
  }
  if (menus::NextRecord(data, pos, header) && dialogs::IsProtected(header)) {
    std::string remembered = menus::Path.Password(menus::Path.Depth());
    bool aborted = false;
    dialogs::PasswordPrompt("Enter password for Sub-Menu " + name, header, remembered, -1,
                            aborted);
    if (aborted) return false;
  }
  if (int status = platform::DeleteFile(path);
      status != 0 && files::FileStatus(path) == files::FileExists) {
    dialogs::ShowMessage(MessageCannotDelete, "Cannot delete " + files::FailureText(path, status));
    return false;
  }
  // The menu shown may be its own sub-menu: its file, gone now, is written anew by
  // the next save (as DOS writes it again), not taken for another session's change.
  if (menus::StampNames(menus::Path.Current().stamp, fileName))
    menus::Path.SetMenuStamp(menus::StampOf(fileName, false, ""));
  // A copy left behind would be loaded in the menu's place: the user must know.
  const std::string ramPath = settings::RamMenuDir + fileName;
  if (!settings::RamMenuDir.empty() && files::FileStatus(ramPath) == files::FileExists) {
    int status = platform::DeleteFile(ramPath);
    if (status != 0 && files::FileStatus(ramPath) == files::FileExists)
      dialogs::ShowMessage(MessageCannotDelete,
                           "Cannot delete " + files::FailureText(ramPath, status));
  }
  return true;
}

}  // namespace

void DeleteSelectionDialog(int mode, int& result, const std::string& name) {
  using screen::MenuBar;
  std::string dir;
  bool exists = false;
  if (!name.empty()) {
    int status = 0, error = 0;
    files::SearchPathList(settings::UserMenuDirs, name + ".MNU", 0, dir, status, error);
    exists = status == 0;
  }
  if (mode != 1 && !exists) {
    result = 1;
    return;
  }

  int count = 0;
  std::string items[3], descriptions[3];
  auto item = [&](const std::string& text, const std::string& description) {
    items[count] = text;
    descriptions[count] = description;
    ++count;
  };
  if (mode == 1) {
    if (exists) item("Sub-Menu", "Delete current selection and its Sub-Menu " + name);
    item("Delete", "Delete current selection");
    item("Abort", "Abort deletion of selection");
  } else {
    item("Delete", "Delete old Sub-Menu " + name);
    item("Leave", "Leave old Sub-Menu " + name);
  }
  for (int i = 1; i <= count; ++i) {
    screen::SetMenuBarItem(i, items[i - 1]);
    screen::SetMenuBarItem(count + i, descriptions[i - 1]);
  }

  if (mode == 3)
    screen::OpenWindow({.row = 9, .col = 3, .height = 4, .width = 76},
                       settings::Colours[settings::SystemWindow]);
  int choice = 0;
  screen::ChoiceMenuBegin("", count, 8, 5, 1);
  {
    dialogs::HelpScope help(DeleteHelp);
    screen::ChoiceMenuRun(choice, count, MenuBar);
  }
  screen::ChoiceLevelPop();
  if (mode == 3) screen::CloseWindow();

  result = choice;
  if (mode == 1 && choice == count) result = 0;
  if (result == 1 && exists && !DeleteSubMenu(dir, name)) result = 0;
}

}  // namespace maint
