// The restart file reader on arbitrary bytes. What it restores must stay inside the
// limits the rest of the program relies on, and writing the state back and reading
// it again must give the same state, typed flags included.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dialogs/prompt.h"
#include "dialogs/state.h"
#include "exec/restart.h"
#include "exec/substitute.h"
#include "exec/state.h"
#include "menus/keys.h"
#include "menus/menufile.h"
#include "menus/state.h"

namespace {

struct State {
  bool keysShown;
  int keysSelection;
  std::string history;
  std::string variables[10];
  bool typed[10];
  int level;
  std::string names[menus::MaxLevels + 1], passwords[menus::MaxLevels + 1];
  int selections[menus::MaxLevels + 1];
};

State Take() {
  State s{};
  s.keysShown = menus::KeysListShown;
  s.keysSelection = menus::KeysListSelection;
  s.history = dialogs::EntryHistory;
  for (int i = 0; i <= 9; ++i) {
    s.variables[i] = exec::Variables[i];
    s.typed[i] = exec::VariableTyped[i];
  }
  s.level = menus::MenuLevel;
  for (int i = 1; i <= s.level; ++i) {
    s.names[i] = menus::MenuNames[i];
    s.passwords[i] = menus::LevelPassword[i];
    s.selections[i] = menus::LevelSelection[i];
  }
  return s;
}

bool HasLineBreak(const std::string& s) {
  return s.find('\r') != std::string::npos || s.find('\n') != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  exec::ParseRestartFile(std::string(reinterpret_cast<const char*>(data), size));
  if (menus::MenuLevel < 0 || menus::MenuLevel > menus::MaxLevels) std::abort();
  if (menus::KeysListSelection < 1 || menus::KeysListSelection > 26) std::abort();
  if (static_cast<int>(dialogs::EntryHistory.size()) > dialogs::EntryHistoryLimit) std::abort();
  for (int i = 0; i <= 9; ++i)
    if (static_cast<int>(exec::Variables[i].size()) > exec::RestartValueLimit) std::abort();
  for (int i = 1; i <= menus::MenuLevel; ++i) {
    if (menus::MenuNames[i].empty()) std::abort();
    if (static_cast<int>(menus::MenuNames[i].size()) > exec::RestartNameLimit) std::abort();
    if (menus::LevelSelection[i] < 0 || menus::LevelSelection[i] > menus::MaxSelections)
      std::abort();
  }

  // Every value survives a round trip, line breaks and all; so does every name a
  // level line can carry (a quote or a line break would end it early).
  bool plain = true;
  for (int i = 1; i <= menus::MenuLevel; ++i)
    plain = plain && !HasLineBreak(menus::MenuNames[i]) &&
            menus::MenuNames[i].find('"') == std::string::npos;
  if (!plain) return 0;
  State before = Take();
  exec::ParseRestartFile(exec::RestartFileText());
  State after = Take();
  if (before.keysShown != after.keysShown || before.keysSelection != after.keysSelection ||
      before.history != after.history || before.level != after.level)
    std::abort();
  for (int i = 0; i <= 9; ++i)
    if (before.variables[i] != after.variables[i] || before.typed[i] != after.typed[i])
      std::abort();
  for (int i = 1; i <= before.level; ++i)
    if (before.names[i] != after.names[i] || before.passwords[i] != after.passwords[i] ||
        before.selections[i] != after.selections[i])
      std::abort();
  return 0;
}
