// What the restart file carries, taken from the program's state, for the targets
// that compare the state before a restart file was written with the one it gives.
#pragma once
#include <string>

#include "dialogs/prompt.h"
#include "dialogs/state.h"
#include "exec/state.h"
#include "fuzzsupport.h"
#include "menus/menufile.h"
#include "menus/state.h"

namespace fuzzsupport {

// Holds a snapshot of the menu path, the entry history and the ten variables, and the check that
// two snapshots agree. The values are copied out of the program's global state, so a snapshot
// stays as it was when that state is cleared or read anew. A target takes one on each side of the
// change and hands both to the check, which ends the run at the first difference.
struct RestartState {
  bool keysShown = false;
  int keysSelection = 0;
  std::string history;
  std::string variables[10];
  bool typed[10] = {};
  int level = 0;
  std::string names[menus::MaxLevels + 1], passwords[menus::MaxLevels + 1];
  int selections[menus::MaxLevels + 1] = {};
};

inline RestartState TakeRestartState() {
  RestartState s;
  s.keysShown = menus::Path.KeysShown();
  s.keysSelection = menus::Path.KeysSelection();
  s.history = dialogs::EntryHistory;
  for (int i = 0; i <= 9; ++i) {
    s.variables[i] = exec::Variables[i];
    s.typed[i] = exec::VariableTyped[i];
  }
  s.level = menus::Path.Depth();
  // Levels count from 1 and slot 0 stays unused; the second bound keeps a deeper path inside the
  // arrays.
  for (int i = 1; i <= s.level && i <= menus::MaxLevels; ++i) {
    s.names[i] = menus::Path.Name(i);
    s.passwords[i] = menus::Path.Password(i);
    s.selections[i] = menus::Path.Selection(i);
  }
  return s;
}

inline void RequireSameRestartState(const RestartState& a, const RestartState& b) {
  FUZZ_REQUIRE(a.keysShown == b.keysShown);
  FUZZ_REQUIRE(a.keysSelection == b.keysSelection);
  FUZZ_REQUIRE(a.history == b.history);
  for (int i = 0; i <= 9; ++i) {
    FUZZ_REQUIRE(a.variables[i] == b.variables[i]);
    FUZZ_REQUIRE(a.typed[i] == b.typed[i]);
  }
  // Compared before the loop, so that a's level bounds both sides.
  FUZZ_REQUIRE(a.level == b.level);
  for (int i = 1; i <= a.level && i <= menus::MaxLevels; ++i) {
    FUZZ_REQUIRE(a.names[i] == b.names[i]);
    FUZZ_REQUIRE(a.passwords[i] == b.passwords[i]);
    FUZZ_REQUIRE(a.selections[i] == b.selections[i]);
  }
}

}  // namespace fuzzsupport
