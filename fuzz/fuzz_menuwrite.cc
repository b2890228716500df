// libFuzzer target: menus and keys built from any bytes, written by WriteMenuFile and
// read back by LoadMenuFile: what was written is what is read, and a second save of
// the menu just read goes through and writes the same bytes.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/keycodes.h"
#include "common/markers.h"
#include "common/text.h"
#include "fuzzsupport.h"
#include "maint/menuwrite.h"
#include "menus/menufile.h"
#include "menus/state.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "settings/setup.h"

namespace {

namespace fs = std::filesystem;

std::string Root;

void Setup() {
  Root = fuzzsupport::TempDir("fuzz_menuwrite");
  fs::create_directories(Root + "/menus");
  platform::headless::Enable();
  platform::ClearDrives();
  platform::SetDrive('C', Root);
  platform::SelectDrive('C');
}

std::string ReadMenuFile(const std::string& name) {
  std::string bytes;
  platform::ReadWholeFile("C:\\MENUS\\" + name, bytes);
  return bytes;
}

std::string DefaultLabel(int k) {
  return std::string(1, static_cast<char>(common::LetterScanCodes[k - 1])) + "Alt-" +
         static_cast<char>('A' + k - 1);
}

// A description or label holds no field mark; a record stays within its length.
std::string NoFieldMark(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), common::FieldMark), s.end());
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (Setup(), true);
  (void)ready;
  if (size < 1) return 0;
  platform::headless::Enable();  // a message would wait for a key: none is given
  settings::UserMenuDirs = "C:\\MENUS\\";
  settings::RamMenuDir = "";
  settings::RamCopy = 0;
  settings::CreatorPassword = "";
  menus::Global = {};

  // Byte 0: bit 0 the keys file, bits 1-2 the ID type; then parts split at 1Eh:
  // password, title, then description and packed selection in turns.
  const unsigned flags = data[0];
  const bool keys = flags & 1;
  const int idType = static_cast<int>((flags >> 1) & 3) % 3;
  std::vector<std::string> parts = fuzzsupport::Split(fuzzsupport::Bytes(data + 1, size - 1), '\x1E');
  std::string password = common::UCase(parts[0].substr(0, 8));
  password.erase(std::remove(password.begin(), password.end(), common::PasswordEnd), password.end());
  if (keys) password.clear();
  const std::string title = parts.size() > 1 ? parts[1].substr(0, 60000) : "";
  const int limit = keys ? 26 : menus::MaxSelections;
  std::vector<std::string> left(1), right(1);
  for (size_t i = 2; i + 1 < parts.size() && static_cast<int>(left.size()) <= limit; i += 2) {
    std::string l = NoFieldMark(parts[i]).substr(0, 200), r = parts[i + 1].substr(0, 60000);
    left.push_back(l);
    right.push_back(r);
  }
  int count = static_cast<int>(left.size()) - 1;
  if (keys) {
    // Slot k: its own scan code first, as the key table holds it.
    left.resize(27);
    right.resize(27);
    for (int k = 1; k <= 26; ++k) left[k] = DefaultLabel(k) + left[k];
    count = 26;
  }
  const std::string fileName = keys ? menus::KeysFileName : "FUZZ.MNU";

  menus::Menu menu;
  menu.password = password;
  menu.title = title;
  menu.idType = idType;
  menu.count = count;
  std::copy(left.begin(), left.end(), menu.descriptions);
  std::copy(right.begin(), right.end(), menu.commands);
  FUZZ_REQUIRE(maint::WriteMenuFile(fileName, menu) == maint::WriteOk);
  const std::string written = ReadMenuFile(fileName);
  FUZZ_REQUIRE(written == maint::MenuFileBytes(fileName, menu));

  std::string candidate = password;
  int result = -9;
  menus::LoadMenuFile(keys ? fileName : "FUZZ", candidate, result);
  FUZZ_REQUIRE(result == 0);
  if (keys) {
    int width = 0;
    for (int k = 1; k <= 26; ++k) {
      const std::string label = right[k].empty() ? DefaultLabel(k) : left[k];
      FUZZ_REQUIRE(menus::Path.Keys().descriptions[k] == label);
      FUZZ_REQUIRE(menus::Path.Keys().commands[k] == right[k]);
      width = std::max(width, common::Len(label));
    }
    FUZZ_REQUIRE(menus::Path.Keys().width == width);
  } else {
    FUZZ_REQUIRE(menus::Path.Current().count == count);
    FUZZ_REQUIRE(menus::Path.Current().title == title);
    FUZZ_REQUIRE(menus::Path.Current().idType == idType);
    FUZZ_REQUIRE(menus::Path.Current().password == password);
    for (int i = 1; i <= count; ++i) {
      FUZZ_REQUIRE(menus::Path.Current().descriptions[i] == left[i]);
      FUZZ_REQUIRE(menus::Path.Current().commands[i] == right[i]);
    }
  }

  // Saved again from what was read: no conflict, the same bytes.
  int again = maint::WriteMenuFile(fileName, keys ? menus::Path.Keys() : menus::Path.Current());
  FUZZ_REQUIRE(again == maint::WriteOk);
  FUZZ_REQUIRE(ReadMenuFile(fileName) == written);
  return 0;
}
