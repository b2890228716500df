// libFuzzer target: any bytes as the help file QUADRANT.HLP. The reader keeps every
// topic inside the 650-line table; the viewer shows the file's topics, moved
// through with keys, inside its two windows and gives back the screen as it was;
// a file that decompiles compiles again to a file that decompiles to the same text.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/keycodes.h"
#include "dialogs/state.h"
#include "help/helpfile.h"
#include "help/helptext.h"
#include "help/state.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "screen/state.h"
#include "screen/windows.h"
#include "settings/setup.h"

namespace {

namespace fs = std::filesystem;
namespace hl = platform::headless;

std::string Root;

void Setup() {
  hl::Enable();
  Root = (fs::temp_directory_path() /
          ("fuzz_helpreader_" + std::to_string(std::random_device{}())))
             .string();
  fs::create_directories(Root);
  platform::ClearDrives();
  platform::SetDrive('C', Root);
  platform::SelectDrive('C');
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(Root, ignored);
  });
}

void CheckTables(const help::HelpTables& t) {
  if (t.TopicStart[1] != 1) std::abort();
  for (int i = 1; i <= help::HelpTopicCount; ++i)
    if (t.TopicStart[i + 1] < t.TopicStart[i]) std::abort();
  if (t.TopicStart[help::HelpTopicCount + 1] > help::MaxHelpLines + 1) std::abort();
}

bool TitlesCompile(const help::HelpTables& t) {
  for (int i = 1; i <= help::HelpTopicCount; ++i) {
    const std::string& title = t.Topics[i];
    if (title.empty() || title.size() > static_cast<size_t>(help::HelpTitleWidth)) return false;
    if (title.find_first_not_of(std::string(" \0", 2)) == std::string::npos) return false;
  }
  return true;
}

void CheckDecompile(const std::string& bytes, const help::HelpTables& t) {
  std::string text, again, back, error;
  if (!help::DecompileHelpFile(bytes, text, error)) return;
  if (!TitlesCompile(t)) return;
  std::vector<std::string> errors;
  if (!help::CompileHelpText(text, "fuzz", again, errors)) std::abort();
  if (!help::DecompileHelpFile(again, back, error) || back != text) std::abort();
}

std::string Above25() {
  std::string s = hl::ScreenText();
  return s.substr(0, s.rfind('\n'));
}

// The viewer on the file: a few moves through the list, then Esc.
void CheckViewer(const std::string& bytes, unsigned char seed) {
  std::ofstream(Root + "/QUADRANT.HLP", std::ios::binary | std::ios::trunc) << bytes;
  hl::Enable();
  screen::Global = {};
  help::Global = {};
  screen::InitWindows();
  settings::SystemDir = "C:\\";
  settings::ScreenSave = 0;
  dialogs::HelpScope topic(static_cast<int>(seed % 25));
  for (int r = 1; r <= 24; ++r) screen::WriteAt(r, 1, std::string(80, 'q'), 0x1E);
  std::string before = Above25();
  static const int Moves[] = {common::KeyDown, common::KeyUp,   common::KeyEnd, common::KeyPgDn,
                              common::KeyF1,   common::KeyLeft, 'T',            common::KeyHome};
  for (int i = 0; i < 6; ++i) hl::PushKey(Moves[(seed + i * 3) % 8]);
  hl::PushKey(common::KeyEsc);
  help::HelpViewer();
  if (screen::WindowCount != 0 || screen::ChoiceLevelCount != 0) std::abort();
  if (Above25() != before) std::abort();
  if (dialogs::HelpTopic() != static_cast<int>(seed % 25)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (Setup(), true);
  (void)ready;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  help::HelpTables tables;
  help::ParseHelpFile(bytes, tables);
  CheckTables(tables);
  CheckDecompile(bytes, tables);
  CheckViewer(bytes, size ? data[0] : 0);
  return 0;
}
