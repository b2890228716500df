/*
 * Looks a sub-menu name up in the user menu directories and settles whether it may be used. A
 * pattern is handed to the file picker, and a name with no file opens the properties form, from
 * which the new menu file is written.
 */
#include "maint/choosemenu.h"

#include "common/hooks.h"
#include "dialogs/message.h"
#include "files/fileutil.h"
#include "maint/menuform.h"
#include "maint/menuwrite.h"
#include "menus/menufile.h"
#include "menus/state.h"
#include "settings/setup.h"

namespace maint {

void ChooseMenu(std::string& name, int& result) {
  result = 0;
  // No name means no sub-menu, which is allowed, so the result stays 0.
  if (name.empty()) return;
  if (menus::Path.Depth() >= menus::MaxLevels) {
    dialogs::ShowMessage(201, "Maximum number of menus reached");
    result = -1;
    return;
  }
  std::string dir;
  int status = 0, error = 0;
  files::SearchPathList(settings::UserMenuDirs, name + ".MNU", 0, dir, status, error);
  if (status == -1) {
    if (!common::FilePicker) {
      // No list to choose from: a pattern names no menu.
      dialogs::ShowMessage(405, "Menu " + name + " is invalid");
      result = -1;
      return;
    }
    std::string picked;
    int pickStatus = 0;
    common::FilePicker(picked, dir + name + ".MNU", true, pickStatus, "Choose Menu:");
    if (pickStatus == -1 || picked.empty()) {
      result = -1;
      return;
    }
    name = picked;
    // The picked name is not searched for again: 0 passes over both the creation and the error
    // branch below.
    status = 0;
  }
  if (status == 2) {
    menus::Menu made;
    int formResult = 0;
    EditMenuProperties(name, made.password, made.idType, made.title, formResult, -1);
    if (formResult == -1) {
      result = -1;
      return;
    }
    // Made while the form was open by someone else: theirs is kept, and the name
    // typed again finds it.
    menus::FileStamp none = menus::StampOf(name + ".MNU", false, "");
    if (SaveMenuBytes(name + ".MNU", MenuFileBytes(name + ".MNU", made), &none) != WriteOk)
      result = -1;
    return;
  }
  if (status != 0) {
    if (status == 18)
      dialogs::ShowMessage(406, "Menu " + name + " has no matches");
    else
      dialogs::ShowMessage(405, "Menu " + name + " is invalid");
    result = -1;
  }
}

}  // namespace maint
