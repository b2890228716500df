#include "maint/menuform.h"

#include <algorithm>

#include "common/keycodes.h"
#include "common/text.h"
#include "dialogs/message.h"
#include "dialogs/state.h"
#include "maint/formfields.h"
#include "screen/choice.h"
#include "screen/editor.h"
#include "screen/state.h"
#include "screen/windows.h"
#include "settings/setup.h"

namespace maint {

namespace {

constexpr int FieldCount = 3;
constexpr int PropertiesHelpTopic = 15;
enum FieldNumber { TitleField = 1, PasswordField, IdTypeField };
// The form, one entry per field (index = field number); the ID type is a choice.
const FormField Fields[FieldCount + 1] = {
    {},
    {"Title:", 1, 9, 65, 74},
    {"Password:", 3, 12, 9, 8, "", screen::EditConcealed},
    {"ID type:", 5},
};
const std::string IdTypeTexts[4] = {"", "Alpha-numeric", "First character", "Numeric"};

// A type read from a damaged header is shown as the nearest one, and kept unless chosen.
int IdTypeEntry(int idType) {
  return std::clamp(idType, +screen::IdAlphaNumeric, +screen::IdNumeric) + 1;
}

}  // namespace

void EditMenuProperties(const std::string& menuName, std::string& password, int& idType,
                        std::string& title, int& result, int newMenu) {
  using settings::Colours;
  const int colour = Colours[settings::MenuUpdateWindow];
  const int highlight = Colours[settings::MenuUpdateTitle];
  dialogs::HelpScope help(PropertiesHelpTopic);

  std::string newTitle = title, newPassword = password;
  int newIdType = idType;

  screen::OpenWindow({.row = 9, .col = 3, .height = 8, .width = 76}, colour);
  const int formWindow = screen::CurrentWindow;
  screen::WriteTitle(screen::TitleTopCentre, " " + menuName + " menu ", highlight);
  screen::WriteTitle(screen::TitleBottomCentre, FormFooter, colour);
  for (int f = 1; f <= FieldCount; ++f) DrawFieldLabel(Fields[f], colour);
  // The title is drawn by its edit, which comes first.
  DrawFieldValue(Fields[PasswordField], newPassword, colour);

  screen::OpenWindow({.row = 14, .col = 13, .height = 1, .width = 57}, colour,
                     {.border = screen::NoBorder, .saveUnder = screen::NoSaveUnder});
  const int idWindow = screen::CurrentWindow;
  screen::ChoiceLevelPush(Colours[settings::MenuUpdateId], Colours[settings::MenuUpdateDescription],
                          Colours[settings::MenuUpdateBar]);
  screen::ChoiceListInit(IdTypeEntry(newIdType), IdTypeTexts, 3, 15, screen::IdFirstLetter, -5);

  const std::string exitKeys = FormExitKeys();
  int flags = screen::EditKeepOnFirstKey | screen::EditCursorHome | settings::EntryMode;
  int field = 1, key = 0;
  do {
    screen::SelectWindow(formWindow);
    DrawFieldLabel(Fields[field], highlight);
    if (field == TitleField) {
      EditFormField(Fields[field], newTitle, colour, exitKeys, flags, key);
      flags |= screen::EditKeepMode;
    } else if (field == PasswordField) {
      EditFormField(Fields[field], newPassword, colour, exitKeys, flags, key);
    } else {
      int position = IdTypeEntry(newIdType);
      bool picked = false;
      RunFormChoice(idWindow, IdTypeTexts, position, picked, key);
      if (picked) newIdType = position - 1;
    }
    screen::SelectWindow(formWindow);
    DrawFieldLabel(Fields[field], colour);
    key = FoldFormKey(key);
    NextFormField(key, field, FieldCount);
  } while (!EndsForm(key));

  if (key == common::KeyF10) {
    result = -1;
  } else {
    newTitle = common::Trim(newTitle);
    newPassword = common::UCase(common::RTrim(newPassword));
    bool changed = newTitle != title || newPassword != password || newIdType != idType ||
                   newMenu != 0;
    if (changed) {
      result = 0;
      if (key == common::KeyEsc && dialogs::AskConfirm("Save menu") != "Y") result = -1;
      if (result == 0) {
        title = newTitle;
        password = newPassword;
        idType = newIdType;
      }
    } else {
      result = key == common::KeyEsc ? -1 : 1;
    }
  }

  screen::CloseWindow();  // the ID-type window
  screen::CloseWindow();
  screen::ChoiceLevelPop();
}

}  // namespace maint
