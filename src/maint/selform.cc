#include "maint/selform.h"

#include "common/keycodes.h"
#include "common/markers.h"
#include "common/text.h"
#include "dialogs/message.h"
#include "dialogs/password.h"
#include "dialogs/state.h"
#include "maint/choosemenu.h"
#include "maint/formfields.h"
#include "maint/maintain.h"
#include "maint/sendrecv.h"
#include "screen/choice.h"
#include "screen/editor.h"
#include "screen/state.h"
#include "screen/windows.h"
#include "settings/setup.h"

namespace maint {

namespace {

using common::KeyEsc;
using common::KeyF10;

constexpr int FormTop = 5;
constexpr int FieldCount = 7;
constexpr int FormHelpTopic = 9;
constexpr int ChoiceHelpTopic = 10;  // the execution mode and the batch commands

const std::string ModeTexts[3] = {"", "Exiting temporarily (more memory)", "Shelling (faster)"};
// A menu name: what DOS allows in a file name; lower case is taken too. "*" and
// "?" make a pattern, which ChooseMenu turns into a pick from the matching menus.
const std::string SubMenuCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890$&#%'()-@^{}~`! *?";

// The batch-command area: below the label row, the Line/Column indicator on it.
constexpr int CommandsRow = FormTop + 8;
constexpr int CommandsCol = 5;
constexpr int CommandsHeight = 11;
constexpr int CommandsWidth = 74;
constexpr int CommandsLineLength = 254;
constexpr int CommandsLines = 99;
constexpr int IndicatorRow = 12;
constexpr int IndicatorCol = 60;
constexpr int CommandsFlags = screen::EditKeepOnFirstKey | screen::EditPastEnd |
                              screen::EditKeepMode | screen::EditCursorHome;

std::string BatchExitKeys() {
  using common::KeyString;
  return KeyString(KeyEsc) + KeyString(common::KeyTab) + KeyString(common::KeyCtrlR) +
         KeyString(common::KeyCtrlS) + KeyString(common::KeyShiftTab) + KeyString(KeyF10) +
         KeyString(AcceptKey);
}

// Only bit 1 (shell) is shown; the other bits of a mode read from a file stay.
int ModeEntry(int mode) { return (mode & 1) + 1; }

enum FieldNumber {
  DescriptionField = 1,
  PasswordField,
  SubMenuField,
  InputPromptField,
  InitialInputField,
  ModeField,
  CommandsField
};

// What a typed value becomes when its field is left.
enum class Tidy { None, Trim, UpperRightTrim, BlankIsEmpty };

struct Entry {
  FormField field;
  std::string menus::Selection::*value = nullptr;  // none: the mode choice, the commands
  Tidy tidy = Tidy::None;
};

// The form, one entry per field (index = field number).
const Entry Entries[FieldCount + 1] = {
    {},
    {{"Description:", 1, 15, 64, 73}, &menus::Selection::description, Tidy::Trim},
    {{"Password:", 2, 12, 9, 8, "", screen::EditConcealed},
     &menus::Selection::password,
     Tidy::UpperRightTrim},
    {{"Sub-menu:", 3, 12, 9, 8, SubMenuCharacters}, &menus::Selection::subMenu},
    {{"Input prompt:", 4, 16, 63, 74}, &menus::Selection::inputPrompt, Tidy::Trim},
    {{"Initial input:", 5, 17, 62, 76}, &menus::Selection::initialInput, Tidy::BlankIsEmpty},
    {{"Execution mode:", 6}},
    {{"Batch commands:", 7}},
};

void TidyValue(Tidy tidy, std::string& value) {
  switch (tidy) {
    case Tidy::Trim:
      value = common::Trim(value);
      break;
    case Tidy::UpperRightTrim:
      value = common::UCase(common::RTrim(value));
      break;
    case Tidy::BlankIsEmpty:
      if (common::Trim(value).empty()) value.clear();
      break;
    case Tidy::None:
      break;
  }
}

// The commands' area of the form, in the editor's terms.
screen::EditOptions CommandsArea(int attr) {
  return {.row = CommandsRow,
          .col = CommandsCol,
          .height = CommandsHeight,
          .width = CommandsWidth,
          .maxLen = CommandsLineLength,
          .maxLines = CommandsLines,
          .separator = common::LineMark,
          .attr = attr};
}

void ShowCommands(std::string& commands, int attr) {
  int changed = 0, key = 0;
  screen::EditOptions options = CommandsArea(attr);
  options.flags = screen::EditDisplayOnly;
  screen::EditText(commands, options, changed, key);
}

// The batch commands, with sending and receiving in between; on leaving, the
// indicator is cleared from the label row.
void EditCommands(std::string& commands, int attr, int& key) {
  screen::EditOptions options = CommandsArea(attr);
  options.exitKeys = BatchExitKeys();
  options.flags = CommandsFlags;
  options.statusRow = IndicatorRow;
  options.statusCol = IndicatorCol;
  for (;;) {
    int changed = 0;
    screen::EditText(commands, options, changed, key);
    if (key != common::KeyCtrlS && key != common::KeyCtrlR) break;
    // The file prompt edits a field of its own: the commands go on where they stopped.
    screen::EditorSnapshot kept = screen::SaveEditor();
    const std::string before = commands;
    SendReceiveCommands(commands, key);
    if (commands != before) {
      // Received commands are shown from their first line: the view where the
      // cursor stood may hold none of them.
      kept.state.currentLine = kept.state.firstLine = 1;
      kept.state.cursorCol = kept.state.firstCol = 1;
    }
    screen::RestoreEditor(kept);
    // Resuming shows the area again, received text and all.
    options.flags = CommandsFlags | screen::EditResume;
  }
  commands = common::Trim(commands);
  screen::WriteInWindow(7, 59, common::Spaces(19), attr);
}

void DropTrailingLineMarks(std::string& commands) {
  while (!commands.empty() && commands.back() == common::LineMark) commands.pop_back();
}

}  // namespace

bool HasParameterMarker(const std::string& name) {
  int percents = 0;
  for (int i = 1; i <= common::Len(name); ++i) {
    unsigned char c = common::CharAt(name, i);
    if (c == '%' && ++percents >= 2) return true;
    unsigned char next = common::CharAt(name, i + 1);
    if ((c == '%' || c == '&') && next >= '0' && next <= '9') return true;
  }
  return false;
}

void EditSelection(menus::Selection& selection, int& result, int /*addFlag*/) {
  using settings::Colours;
  const int colour = Colours[settings::SelectionUpdateWindow];
  const int highlight = Colours[settings::SelectionUpdateTitle];
  dialogs::HelpScope help(FormHelpTopic);

  // The values being edited, apart from the caller's until accepted.
  menus::Selection w = selection;

  screen::OpenWindow({.row = FormTop, .col = 1, .height = 20, .width = 80}, colour);
  const int formWindow = screen::CurrentWindow;
  screen::WriteTitle(screen::TitleBottomCentre, FormFooter, colour);
  for (int f = 1; f <= FieldCount; ++f) {
    const Entry& e = Entries[f];
    DrawFieldLabel(e.field, colour);
    // The description is drawn by its edit, which comes first.
    if (e.value && f != DescriptionField) DrawFieldValue(e.field, w.*e.value, colour);
  }

  screen::OpenWindow({.row = FormTop + 6, .col = 19, .height = 1, .width = 52}, colour,
                     {.border = screen::NoBorder, .saveUnder = screen::NoSaveUnder});
  const int modeWindow = screen::CurrentWindow;
  screen::ChoiceLevelPush(Colours[settings::SelectionUpdateId],
                          Colours[settings::SelectionUpdateDescription],
                          Colours[settings::SelectionUpdateBar]);
  screen::ChoiceListInit(ModeEntry(w.mode), ModeTexts, 2, 32, screen::IdFirstLetter, -4);
  ShowCommands(w.commands, colour);

  const std::string exitKeys = FormExitKeys();
  int flags = screen::EditKeepOnFirstKey | screen::EditCursorHome | settings::EntryMode;
  int field = 1, key = 0;
  bool changed = false;
  // The leave check: on Esc, unchanged or not to be saved means abandon (F10).
  auto leaveCheck = [&] {
    DropTrailingLineMarks(w.commands);
    changed = w != selection;
    if (key != KeyEsc) return;
    if (!changed || dialogs::AskConfirm("Save selection") != "Y") key = KeyF10;
  };

  for (;;) {
    screen::SelectWindow(formWindow);
    const Entry& entry = Entries[field];
    DrawFieldLabel(entry.field, highlight);
    if (entry.value) {
      EditFormField(entry.field, w.*entry.value, colour, exitKeys, flags, key);
      TidyValue(entry.tidy, w.*entry.value);
      flags |= screen::EditKeepMode;  // the mode last chosen carries on
    } else if (field == ModeField) {
      dialogs::HelpScope choiceHelp(ChoiceHelpTopic);
      int position = ModeEntry(w.mode);
      bool picked = false;
      RunFormChoice(modeWindow, ModeTexts, position, picked, key);
      if (picked) w.mode = (w.mode & ~1) | (position - 1);
    } else {
      dialogs::HelpScope choiceHelp(ChoiceHelpTopic);
      EditCommands(w.commands, colour, key);
    }
    screen::SelectWindow(formWindow);
    DrawFieldLabel(entry.field, colour);

    if (field == DescriptionField && key != KeyF10 && w.description.empty()) {
      leaveCheck();
      if (key != KeyF10) {
        dialogs::ShowMessage(403, "Description is a required field - please fill in.");
        continue;
      }
    }
    if (field == SubMenuField && key != KeyF10 && key != KeyEsc) {
      if (!HasParameterMarker(w.subMenu)) {
        int chosen = 0;
        ChooseMenu(w.subMenu, chosen);
        if (chosen != 0) continue;
      }
      screen::SelectWindow(formWindow);
      const FormField& subMenuField = Entries[SubMenuField].field;
      screen::WriteInWindow(subMenuField.row, subMenuField.col,
                            w.subMenu + common::Spaces(subMenuField.length), colour);
      if (common::UCase(w.subMenu) != common::UCase(selection.subMenu) &&
          !HasParameterMarker(selection.subMenu)) {
        int answer = 0;
        DeleteSelectionDialog(3, answer, selection.subMenu);
        if (answer == 0) continue;
      }
    }

    key = FoldFormKey(key);
    NextFormField(key, field, FieldCount);
    if (!EndsForm(key)) continue;

    leaveCheck();
    if (key == KeyF10) {
      result = -1;
      break;
    }
    if (!changed) {
      result = 1;
      break;
    }
    if (w.commands.empty() && w.subMenu.empty()) {
      dialogs::ShowMessage(404, "Batch commands and/or Sub-menu must be filled in.");
      continue;
    }
    selection = w;
    result = 0;
    break;
  }

  screen::CloseWindow();  // the mode window
  screen::CloseWindow();
  screen::ChoiceLevelPop();
}

}  // namespace maint
