/*
 * Draws and edits the fields of a form and interprets the keys that leave them. EditFormField and
 * RunFormChoice hand back the leaving key; FoldFormKey reduces it to a direction, NextFormField
 * turns that into a field number, and EndsForm tells whether the form is over. Drawing relies on
 * the current window, while RunFormChoice selects its own.
 */
#include "maint/formfields.h"

#include "common/keycodes.h"
#include "common/text.h"
#include "screen/choice.h"
#include "screen/editor.h"
#include "screen/keyboard.h"
#include "screen/state.h"
#include "screen/windows.h"

namespace maint {

using common::KeyDown;
using common::KeyEnter;
using common::KeyEsc;
using common::KeyF10;
using common::KeyShiftTab;
using common::KeyString;
using common::KeyTab;
using common::KeyUp;

std::string FormExitKeys() {
  // The ordinary keys first: a scan code byte behind a 0 never counts as one.
  return KeyString(KeyEsc) + KeyString(KeyEnter) + KeyString(KeyTab) + KeyString(KeyUp) +
         KeyString(KeyDown) + KeyString(KeyShiftTab) + KeyString(KeyF10) + KeyString(AcceptKey);
}

int FoldFormKey(int key) {
  if (key == KeyTab || key == KeyEnter) return KeyDown;
  if (key == KeyShiftTab) return KeyUp;
  return key;
}

// Fields count from 1: of 5 fields, Up from 1 gives 5 and Down from 5 gives 1. Tab and Enter move
// nothing here unless FoldFormKey has folded them first.
void NextFormField(int key, int& field, int fieldCount) {
  if (key == KeyUp)
    field = field <= 1 ? fieldCount : field - 1;
  else if (key == KeyDown)
    field = field >= fieldCount ? 1 : field + 1;
}

void DrawFieldLabel(const FormField& field, int attr) {
  screen::WriteInWindow(field.row, 2, field.label, attr);
}

void DrawFieldValue(const FormField& field, const std::string& value, int attr) {
  // The cut comes before the masking, so 12 concealed characters in a field 8 wide show 8 dashes.
  const std::string shown = common::Left(value, field.width);
  screen::WriteInWindow(
      field.row, field.col,
      (field.flags & screen::EditConcealed) ? std::string(shown.size(), '-') : shown, attr);
}

void EditFormField(const FormField& field, std::string& value, int attr,
                   const std::string& exitKeys, int flags, int& key) {
  int changed = 0;
  screen::EditField(value,
                    {.row = field.row,
                     .col = field.col,
                     .width = field.width,
                     .maxLen = field.length,
                     .allowed = field.allowed,
                     .attr = attr,
                     .exitKeys = exitKeys,
                     .flags = flags | field.flags},
                    changed, key);
}

bool EndsForm(int key) { return key == KeyEsc || key == KeyF10 || key == AcceptKey; }

void RunFormChoice(int window, const std::string* items, int& position, bool& picked, int& key) {
  screen::SelectWindow(window);
  picked = false;
  for (;;) {
    // Read anew each round, while picked is not cleared again: a move made before a beep still
    // counts.
    int before = screen::ChoiceLevel[screen::CurrentChoiceLevel].current;
    int choice = 0, cur = before;
    screen::ChoiceListRun(choice, cur, key, items, 1);
    // Up and Down leave with the highlighted entry as the choice: only a move or a
    // real pick changes the value, so a value the list cannot show survives a pass.
    bool taken = choice != 0 && key != KeyUp && key != KeyDown;
    if (taken || cur != before) {
      picked = true;
      position = cur;
    }
    if (taken || key == KeyEsc || key == KeyUp || key == KeyDown || key == KeyF10 ||
        key == AcceptKey || key == KeyTab || key == KeyShiftTab)
      return;
    screen::Beep();
  }
}

}  // namespace maint
