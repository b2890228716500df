// libFuzzer target: any bytes as a menu file and as the keys file, read by
// LoadMenuFile and converted to the text form and back; and any bytes as text,
// converted as is and as mnutool checks it. A checked text makes a file that
// the program reads whole and that passes the check again without a word.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "menus/keys.h"
#include "menus/menufile.h"
#include "menus/state.h"
#include "menus/menutext.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "settings/setup.h"
#include "startup/setup.h"

namespace {

namespace fs = std::filesystem;

std::string Root;

void Setup() {
  platform::headless::Enable();
  Root = (fs::temp_directory_path() /
          ("fuzz_menureader_" + std::to_string(std::random_device{}())))
             .string();
  fs::create_directories(Root + "/menus");
  platform::ClearDrives();
  platform::SetDrive('C', Root);
  platform::SelectDrive('C');
  settings::UserMenuDirs = "C:\\MENUS\\";
  settings::RamMenuDir = "";
  settings::RamCopy = 0;
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(Root, ignored);
  });
}

void Put(const std::string& name, const std::string& bytes) {
  std::ofstream(Root + "/menus/" + name, std::ios::binary | std::ios::trunc) << bytes;
}

// File -> text -> file gives back every byte.
void CheckRoundTrip(const std::string& bytes, bool keys) {
  std::string text, back, error;
  menus::MenuFileToText(bytes, keys, text);
  if (!menus::TextToMenuFile(text, keys, back, error) || back != bytes) std::abort();
}

int RecordCount(const std::string& bytes) {
  size_t pos = 0;
  int count = 0;
  std::string record;
  while (menus::NextRecord(bytes, pos, record)) ++count;
  return count;
}

// A file made from a checked text.
void CheckChecked(const std::string& file, bool keys) {
  std::string text, again;
  std::vector<menus::TextNotice> notices;
  menus::MenuFileToText(file, keys, text);
  if (!menus::CheckMenuText(text, keys, again, notices) || !notices.empty() || again != file)
    std::abort();
  if (keys) return;
  Put("CHECKED.MNU", file);
  platform::headless::Enable();
  platform::headless::PushKey(27);
  std::string password;
  int result = -9;
  menus::LoadMenuFile("CHECKED", password, result);
  if (result == 1) return;  // protected: Esc at its prompt
  const int selections = RecordCount(file) - 1;
  if (result != 0 || menus::Path.Current().count != selections ||
      selections >
          (menus::Path.Current().idType == 0 ? menus::MaxAlphaSelections : menus::MaxSelections))
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (Setup(), true);
  (void)ready;
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  Put("FUZZ.MNU", bytes);
  // A protected header asks for its password: Esc gives up at the prompt.
  platform::headless::Enable();
  platform::headless::PushKey(27);
  std::string password = "OPEN";
  int result = 0;
  menus::LoadMenuFile("FUZZ", password, result);
  if (result == 0 && (menus::Path.Current().count < 0 || menus::Path.Current().count > menus::MaxSelections ||
                      menus::Path.Current().idType < 0 || menus::Path.Current().idType > 2))
    std::abort();

  Put("QUADRANT.KYS", bytes);
  menus::LoadMenuFile(menus::KeysFileName, password, result);

  CheckRoundTrip(bytes, false);
  CheckRoundTrip(bytes, true);

  for (bool keys : {false, true}) {
    std::string file, error;
    const bool plain = menus::TextToMenuFile(bytes, keys, file, error);
    if (plain) CheckRoundTrip(file, keys);
    std::string checked;
    std::vector<menus::TextNotice> notices;
    if (!menus::CheckMenuText(bytes, keys, checked, notices)) {
      if (!checked.empty() || notices.empty()) std::abort();
      continue;
    }
    if (!plain) std::abort();
    for (const auto& n : notices)
      if (!n.stored || n.line < 1) std::abort();
    CheckChecked(checked, keys);
  }
  return 0;
}
