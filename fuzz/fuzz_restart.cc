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
#include "restartstate.h"

namespace {

bool HasLineBreak(const std::string& s) {
  return s.find('\r') != std::string::npos || s.find('\n') != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  exec::ParseRestartFile(std::string(reinterpret_cast<const char*>(data), size));
  if (menus::Path.Depth() < 0 || menus::Path.Depth() > menus::MaxLevels) std::abort();
  if (menus::Path.KeysSelection() < 1 || menus::Path.KeysSelection() > 26) std::abort();
  if (static_cast<int>(dialogs::EntryHistory.size()) > dialogs::EntryHistoryLimit) std::abort();
  for (int i = 0; i <= 9; ++i)
    if (static_cast<int>(exec::Variables[i].size()) > exec::RestartValueLimit) std::abort();
  for (int i = 1; i <= menus::Path.Depth(); ++i) {
    if (menus::Path.Name(i).empty()) std::abort();
    if (static_cast<int>(menus::Path.Name(i).size()) > exec::RestartNameLimit) std::abort();
    if (menus::Path.Selection(i) < 0 || menus::Path.Selection(i) > menus::MaxSelections)
      std::abort();
  }

  // Every value survives a round trip, line breaks and all; so does every name a
  // level line can carry (a quote or a line break would end it early).
  bool plain = true;
  for (int i = 1; i <= menus::Path.Depth(); ++i)
    plain = plain && !HasLineBreak(menus::Path.Name(i)) &&
            menus::Path.Name(i).find('"') == std::string::npos;
  if (!plain) return 0;
  const fuzzsupport::RestartState before = fuzzsupport::TakeRestartState();
  exec::ParseRestartFile(exec::RestartFileText());
  fuzzsupport::RequireSameRestartState(before, fuzzsupport::TakeRestartState());
  return 0;
}
