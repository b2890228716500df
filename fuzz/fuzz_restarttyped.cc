// libFuzzer target: text typed at an input prompt on its way into the restart file.
// Typed text reaches the file through the variables it is assigned to, the input
// history and a sub-menu named by a parameter. Two passes:
// - any bytes as the typed line, the history and the level passwords, through the
//   assignment lines and the sub-menu rule of a run: what the file is written from
//   is exactly what is read back, session secret and all;
// - a whole exit-mode run (RunSelection, headless) with the text pasted at the
//   prompt: either the sub-menu is refused (message 405, nothing written, nothing
//   run) or the run ends and its restart file gives back the state it ended with,
//   one level deeper exactly when the sub-menu was a name a menu can have.
// Input: byte 0 options, byte 1 which source each variable is assigned from, then
// parts with a one-byte length each: the typed line, two history entries, the
// level password.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "common/markers.h"
#include "common/text.h"
#include "dialogs/prompt.h"
#include "dialogs/state.h"
#include "exec/batch.h"
#include "exec/restart.h"
#include "exec/sessionfiles.h"
#include "exec/state.h"
#include "exec/substitute.h"
#include "fuzzsupport.h"
#include "menus/keys.h"
#include "menus/menufile.h"
#include "menus/state.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/process.h"
#include "restartstate.h"
#include "screen/windows.h"
#include "settings/setup.h"

namespace {

namespace hl = platform::headless;

// A fresh start of the session on level 1 of MAIN, selection 4.
void Fresh(bool keysShown) {
  exec::Global = {};
  exec::SessionTag = "0123456789AB";
  exec::SessionSecret = "FEDCBA9876543210";
  menus::Global = {};
  dialogs::EntryHistory.clear();
  menus::Path.Push("MAIN", 4, "");
  menus::SetKeysListState(keysShown, keysShown ? 17 : 1);
  platform::HeadlessProcessCalls().clear();
}

void Setup() {
  const std::string root = fuzzsupport::TempDir("fuzz_restarttyped");
  hl::Enable();
  platform::ClearDrives();
  platform::SetDrive('C', root);
  platform::SelectDrive('C');
  settings::BatchDir = "C:\\";
  settings::ExeDir = "C:\\";
  settings::TempBase = "QX";
  settings::UserMenuDirs = "C:\\";
  settings::DosVersion = "5.00";
  settings::CallerBatch = "menu";
}

std::string Part(const uint8_t*& data, size_t& size) {
  if (size == 0) return {};
  size_t n = std::min<size_t>(data[0], size - 1);
  std::string s(reinterpret_cast<const char*>(data + 1), n);
  data += n + 1;
  size -= n + 1;
  return s;
}

// The source of variable i's assignment, as a menu author writes it.
std::string Assignment(int i, unsigned choice) {
  static const char* const sources[] = {"%0", "%#", "%3", "[%0]"};
  return "&" + std::to_string(i) + "=" + sources[(choice + static_cast<unsigned>(i)) % 4];
}

std::string ReadRestart() {
  std::string bytes;
  platform::ReadWholeFile(exec::RestartFilePath(), bytes);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (Setup(), true);
  (void)ready;
  if (size < 2) return 0;
  const unsigned options = data[0], choice = data[1];
  data += 2;
  size -= 2;
  const std::string typed = Part(data, size).substr(0, 255);
  const std::string entry1 = Part(data, size), entry2 = Part(data, size);
  const std::string password = Part(data, size).substr(0, 8);
  const std::string subSource = options & 2 ? "%#" : "%0";
  // An environment value the typed text may name stays the same for every run.
  fuzzsupport::SetEnv("FUZZQ", "\"x\",1,\"\"\r\n");

  // ---- any bytes, through the assignments and the sub-menu rule ----
  hl::Enable();
  Fresh(options & 1);
  exec::ParameterLine = typed;
  exec::SplitParameters();
  for (int i = 0; i <= 9; ++i)
    if (choice & (1u << (i % 8))) exec::ProcessBatchLine(Assignment(i, choice), exec::Dialect::Sh);
  dialogs::SetEntryHistory(entry1 + std::string(1, common::LineMark) + entry2);
  const std::string sub = common::Left(exec::Substitute(subSource, true), menus::SubMenuNameLength);
  const bool usable = exec::MenuNameUsable(sub);
  if (usable) {
    FUZZ_REQUIRE(!sub.empty() && sub.find_first_of("\"\r\n, ") == std::string::npos);
    menus::Path.Push(sub, 1, password);
  }
  const fuzzsupport::RestartState before = fuzzsupport::TakeRestartState();
  FUZZ_REQUIRE(exec::WriteRestartFile());
  const std::string text = ReadRestart();
  FUZZ_REQUIRE(text == exec::RestartFileText() + exec::OwnerLine(false));  // and who wrote it
  Fresh(!(options & 1));
  FUZZ_REQUIRE(exec::ReadRestartFile());  // still this session's file
  fuzzsupport::RequireSameRestartState(before, fuzzsupport::TakeRestartState());
  FUZZ_REQUIRE(menus::Path.Depth() == (usable ? 2 : 1));
  // Another session never takes it, whatever the values hold.
  FUZZ_REQUIRE(exec::WriteRestartFile());
  exec::SessionSecret = "0000000000000000";
  FUZZ_REQUIRE(!exec::ReadRestartFile());
  platform::DeleteFile(exec::RestartFilePath());

  // ---- a whole exit-mode run, the text pasted at the prompt ----
  if (!(options & 4)) return 0;
  hl::Enable();
  screen::InitWindows();
  screen::OpenWindow(screen::MenuWindow, 7,
                     {.border = screen::DoubleBorder, .saveUnder = screen::NoSaveUnder});
  Fresh(false);
  dialogs::SetEntryHistory(entry1);
  std::string commands = "echo %0";
  for (int i = 0; i <= 9; ++i)
    if (choice & (1u << (i % 8))) commands += common::LineMark + Assignment(i, choice);
  const std::string f(1, common::FieldMark);
  const std::string packed = f + "Type:" + f + std::string(1, '\0') + commands + f + subSource;
  hl::PushPaste(typed);
  hl::PushKey(13);
  // The refusal names the sub-menu and waits for a key.
  bool refused = false;
  hl::PushCall([&] { refused = hl::ScreenText().find("is invalid") != std::string::npos; });
  hl::PushKey(13);
  bool ended = false;
  fuzzsupport::RestartState atEnd;
  try {
    exec::RunSelection(packed);
  } catch (const hl::ProcessEnded&) {
    ended = true;
    atEnd = fuzzsupport::TakeRestartState();
  } catch (const hl::ScriptExhausted&) {
    FUZZ_REQUIRE(false);  // the run waited for more than the text and two keys
  }
  if (!ended) {
    // Refused: no file, nothing run, the path as it was.
    FUZZ_REQUIRE(platform::FileSize(exec::RestartFilePath()) < 0);
    FUZZ_REQUIRE(platform::HeadlessProcessCalls().empty());
    FUZZ_REQUIRE(menus::Path.Depth() == 1 && menus::Path.Name(1) == "MAIN");
    FUZZ_REQUIRE(refused);
    return 0;
  }
  FUZZ_REQUIRE(platform::HeadlessProcessCalls().size() == 1);
  FUZZ_REQUIRE(atEnd.level == 1 || atEnd.level == 2);
  FUZZ_REQUIRE(atEnd.names[1] == "MAIN" && atEnd.selections[1] == 4);
  if (atEnd.level == 2) FUZZ_REQUIRE(exec::MenuNameUsable(atEnd.names[2]));
  Fresh(true);
  FUZZ_REQUIRE(exec::ReadRestartFile());
  fuzzsupport::RequireSameRestartState(atEnd, fuzzsupport::TakeRestartState());
  platform::DeleteFile(exec::CommandBatchPath());
  return 0;
}
