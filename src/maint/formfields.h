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

// Runs the choice list of the current level in window until a key leaves the field;
// position: the highlighted entry. picked: the user moved the bar or took an entry.
void RunFormChoice(int window, const std::string* items, int& position, bool& picked, int& key);

}  // namespace maint
