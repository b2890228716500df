// QUADRANT_MENU_KEY and QUADRANT_SELECTION_KEY, each unset or any text. A value is
// taken only when it is 9 printable ASCII characters (an empty one keeps the
// built-in key); otherwise the start is refused with the variable named and
// neither key changes. Whatever keys are in force, scrambling stays its own
// inverse and a password stored with them is found again.
//
// Input: byte 0 bit 0 sets the menu key variable, bit 1 the selection key
// variable; byte 1 the length of the menu key's value; then that value, the
// selection key's value, and the rest as a text to scramble.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/cp437.h"
#include "common/markers.h"
#include "dialogs/password.h"
#include "dialogs/state.h"
#include "fuzzsupport.h"
#include "settings/setup.h"
#include "startup/setup.h"

namespace {

bool Usable(const std::string& key) {
  if (key.size() != 9) return false;
  for (char c : key)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

// The key the program should end up with for a variable's value.
std::string Wanted(bool set, const std::string& value, const std::string& builtIn) {
  std::string seen = set ? common::Utf8ToCp437(fuzzsupport::EnvText(value)) : "";
  return seen.empty() ? builtIn : seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int options = data[0];
  const size_t menuLength = data[1] % 24;
  const std::string rest = fuzzsupport::Bytes(data + 2, size - 2);
  const std::string menuValue = rest.substr(0, menuLength);
  const std::string tail = rest.substr(menuValue.size());
  const std::string selectionValue = tail.substr(0, 16);
  const std::string text = tail.substr(selectionValue.size());

  dialogs::MenuKey = "MENUKEY01";
  dialogs::SelectionKey = "SELECTK02";
  const bool setMenu = options & 1, setSelection = options & 2;
  if (setMenu)
    fuzzsupport::SetEnv("QUADRANT_MENU_KEY", menuValue);
  else
    fuzzsupport::ClearEnv("QUADRANT_MENU_KEY");
  if (setSelection)
    fuzzsupport::SetEnv("QUADRANT_SELECTION_KEY", selectionValue);
  else
    fuzzsupport::ClearEnv("QUADRANT_SELECTION_KEY");

  const std::string menu = Wanted(setMenu, menuValue, dialogs::DefaultMenuKey);
  const std::string selection = Wanted(setSelection, selectionValue, dialogs::DefaultSelectionKey);
  std::string error;
  const bool ok = dialogs::InitScrambleKeys(error);
  fuzzsupport::ClearEnv("QUADRANT_MENU_KEY");
  fuzzsupport::ClearEnv("QUADRANT_SELECTION_KEY");
  FUZZ_REQUIRE(ok == (Usable(menu) && Usable(selection)));
  if (!ok) {
    FUZZ_REQUIRE(dialogs::MenuKey == "MENUKEY01" && dialogs::SelectionKey == "SELECTK02");
    const char* named = !Usable(menu) ? "QUADRANT_MENU_KEY" : "QUADRANT_SELECTION_KEY";
    FUZZ_REQUIRE(error.rfind(named, 0) == 0);
    return 0;
  }
  FUZZ_REQUIRE(error.empty() && dialogs::MenuKey == menu && dialogs::SelectionKey == selection);

  for (const std::string* key : {&dialogs::MenuKey, &dialogs::SelectionKey}) {
    std::string once = dialogs::Scramble(*key, text);
    FUZZ_REQUIRE(once.size() == text.size() && dialogs::Scramble(*key, once) == text);
  }
  // A password without the end mark, stored and typed again.
  std::string password = text.substr(0, 8);
  if (password.find(common::PasswordEnd) != std::string::npos) return 0;
  settings::CreatorPassword.clear();
  for (int mode : {0, -1}) {
    const std::string& key = mode ? dialogs::MenuKey : dialogs::SelectionKey;
    std::string stored =
        common::ProtectedMark + dialogs::Scramble(key, password + common::PasswordEnd + "payload");
    std::string typed = password;
    bool match = false;
    dialogs::MatchPassword(stored, typed, mode, match);
    FUZZ_REQUIRE(match && typed == password && stored == "payload");
  }
  return 0;
}
