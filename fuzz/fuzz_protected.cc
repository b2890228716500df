// Protected values from hostile files: unscrambling and splitting a stored value
// through MatchPassword, the password prompt and a menu header read from a file.
//
// Input: byte 0 options (bit 0 mode, bit 1 no "»" in front, bit 2 a creator password);
// byte 1 length of the typed password, byte 2 length of the creator password; then
// the typed password, the creator password's plain form, the stored value and, last,
// the bytes that follow the header record in the menu file.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/keycodes.h"
#include "common/markers.h"
#include "dialogs/password.h"
#include "dialogs/state.h"
#include "menus/menufile.h"
#include "menus/state.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "screen/windows.h"
#include "screen/state.h"
#include "settings/setup.h"
#include "startup/setup.h"

namespace {

namespace hl = platform::headless;

std::string Dir;

void Once() {
  if (!Dir.empty()) return;
  std::string tmpl = (std::filesystem::temp_directory_path() / "fuzz_protected_XXXXXX").string();
  if (!mkdtemp(tmpl.data())) std::abort();
  Dir = tmpl;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(Dir, ignored);
  });
  platform::ClearDrives();
  platform::SetDrive('C', Dir);
  platform::SelectDrive('C');
  settings::UserMenuDirs = "C:\\";
  settings::RamMenuDir = "";
  settings::RamCopy = 0;
  for (int i = 1; i <= settings::ColourCount; ++i) settings::Colours[i] = settings::DefaultColours[i];
}

std::string Take(const uint8_t*& data, size_t& size, size_t n) {
  if (n > size) n = size;
  std::string s(reinterpret_cast<const char*>(data), n);
  data += n;
  size -= n;
  return s;
}

bool IsProtected(const std::string& s) { return !s.empty() && s[0] == common::ProtectedMark; }

// Runs f with one Esc waiting; a prompt that reads past it is a fault.
template <typename F>
void WithEsc(F f) {
  hl::Enable();
  screen::InitWindows();
  hl::PushKey(common::KeyEsc);
  try {
    f();
  } catch (const hl::ScriptExhausted&) {
    std::abort();
  }
  if (screen::WindowCount != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Once();
  if (size < 3) return 0;
  const int options = data[0];
  const size_t typedLength = data[1] % 16, creatorLength = data[2] % 16;
  data += 3;
  size -= 3;
  const int mode = (options & 1) ? -1 : 0;
  std::string typed = Take(data, size, typedLength);
  std::string creatorPlain = Take(data, size, creatorLength);
  std::string stored = Take(data, size, size / 2);
  std::string tail = Take(data, size, size);
  if (!(options & 2)) stored = std::string(1, common::ProtectedMark) + stored;
  settings::CreatorPassword =
      (options & 4) ? common::ProtectedMark + dialogs::Scramble(dialogs::SelectionKey, creatorPlain)
                    : std::string();

  // The comparison: on a match the parts put back together give the plain text.
  {
    std::string s = stored, t = typed;
    bool ok = false;
    dialogs::MatchPassword(s, t, mode, ok);
    if (!ok && (s != stored || t != typed)) std::abort();
    if (ok) {
      const std::string& key = mode ? dialogs::MenuKey : dialogs::SelectionKey;
      std::string plain = dialogs::Scramble(key, stored.substr(1));
      if (t.find(common::PasswordEnd) != std::string::npos) std::abort();
      if (t + common::PasswordEnd + s != plain) std::abort();
    }
  }

  // The prompt: a remembered password either opens it silently or Esc leaves it.
  WithEsc([&] {
    std::string s = stored, remembered = typed;
    bool aborted = false;
    dialogs::PasswordPrompt("Enter password for menu FUZZ", s, remembered, mode, aborted);
    if (!IsProtected(stored) && (aborted || s != stored || remembered != typed)) std::abort();
    if (aborted && (s != stored || remembered != typed)) std::abort();
  });

  // A menu file whose header is the stored value, whatever follows it.
  std::string header = stored.substr(0, 65535);
  std::string file;
  file += static_cast<char>(header.size() & 0xFF);
  file += static_cast<char>(header.size() >> 8);
  file += header + tail;
  std::ofstream(Dir + "/FUZZ.MNU", std::ios::binary | std::ios::trunc) << file;
  WithEsc([&] {
    std::string candidate = typed;
    int result = -9;
    menus::LoadMenuFile("FUZZ", candidate, result);
    if (result != 0 && result != 1 && result != 2) std::abort();
    if (result == 0) {
      if (menus::Path.Current().count < 0 || menus::Path.Current().count > menus::MaxSelections) std::abort();
      if (menus::Path.Current().idType < 0 || menus::Path.Current().idType > 2) std::abort();
      if (IsProtected(header) && menus::Path.Current().password != candidate) std::abort();
    }
  });
  return 0;
}
