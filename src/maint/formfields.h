// What the selection form and the menu properties form share: their footer, their
// exit keys, the key folding and the two-or-three entry choice of a form.
#pragma once
#include <string>

#include "common/keycodes.h"

namespace maint {

// F3 accepts a form, F10 abandons it.
inline constexpr int AcceptKey = common::KeyF1 + 2;

inline const std::string FormFooter =
    " Use Tab, Enter and arrow keys to move cursor.  F3=Accept  F10=Abort ";

// Esc, Enter, Tab, Up, Down, Shift-Tab, F10 and F3: the keys that leave a one-line field.
std::string FormExitKeys();

// Tab and Enter count as Down, Shift-Tab as Up.
int FoldFormKey(int key);
// Up goes to the previous field, Down to the next, both round the ends.
void NextFormField(int key, int& field, int fieldCount);
// Esc, F10 and F3 end a form.
bool EndsForm(int key);

// One field of a form, written once: its label, where its value stands in the form's
// window and how it is typed. A field of length 0 takes no typing (a choice, the
// commands' area): the form runs it itself.
struct FormField {
  std::string label;
  int row = 0;          // the label stands at column 2 of this row
  int col = 0;          // where the value starts
  int width = 0;        // columns shown
  int length = 0;       // characters the value may hold
  std::string allowed = {};  // the characters that may be typed; "" any
  int flags = 0;        // Edit... bits of this field alone (EditConcealed)
};

// The field's label in attr, in the current window.
void DrawFieldLabel(const FormField& field, int attr);
// The value as the field shows it when it is not edited: a concealed one as one
// "-" per character.
void DrawFieldValue(const FormField& field, const std::string& value, int attr);
// Edits value in its field with the form's exit keys and flags; key: the key that left.
void EditFormField(const FormField& field, std::string& value, int attr,
                   const std::string& exitKeys, int flags, int& key);

// Runs the choice list of the current level in window until a key leaves the field;
// position: the highlighted entry. picked: the user moved the bar or took an entry.
void RunFormChoice(int window, const std::string* items, int& position, bool& picked, int& key);

}  // namespace maint
