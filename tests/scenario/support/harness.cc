/*
 * Sets up a temporary installation on disk, runs the whole program inside the test process and
 * reads the headless screen back. Constructing an installation writes the program file, maps the
 * drives, enters the directory and resets the program, so a test can add menus and run at once. A
 * further run that should behave like a new process needs another reset first, because the
 * subsystems keep their state in globals. The platform reports the end of the program and the end
 * of the key script as exceptions, which the runner turns into a status.
 */
#include "harness.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "dialogs/message.h"
#include "dialogs/status.h"
#include "dialogs/state.h"
#include "exec/restart.h"
#include "exec/substitute.h"
#include "exec/state.h"
#include "help/state.h"
#include "maint/state.h"
#include "menus/keys.h"
#include "menus/menufile.h"
#include "menus/menutext.h"
#include "menus/navigation.h"
#include "menus/state.h"
#include "picker/state.h"
#include "platform/process.h"
#include "screen/choice.h"
#include "screen/editor.h"
#include "screen/keyboard.h"
#include "screen/windows.h"
#include "screen/state.h"
#include "settings/setup.h"
#include "startup/dirs.h"
#include "files/fileutil.h"
#include "startup/main.h"
#include "startup/setup.h"
#include "support/state.h"

namespace harness {

namespace {
// Set by the constructor and read by each reset, so the installation constructed last is the one
// that runs.
std::string ProgramFile;  // of the current installation
}

Installation::Installation() {
  // mkdtemp writes the generated name over the X's, so this has to be a writable array.
  char tmpl[] = "/tmp/quadrant-scenario.XXXXXX";
  dir_ = mkdtemp(tmpl);
  // Stands for the program file: a few bytes and the fresh setup block behind them.
  WriteFile("quadrant", "#!/bin/sh\n" + settings::SetupBlockOf(settings::FreshSetupRecord()));
  std::string drives = "C=" + dir_ + ",Z=/";
  setenv("QUADRANT_DRIVES", drives.c_str(), 1);
  // Must be set before the reset, which hands it to the platform.
  ProgramFile = HostPath("quadrant");
  ResetProgram();
  if (chdir(dir_.c_str()) != 0) std::abort();
}

Installation::~Installation() {
  // Steps out first, so that the process does not stand in a directory that is being removed.
  if (chdir("/") != 0) std::abort();
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

void Installation::WriteFile(const std::string& name, const std::string& bytes) const {
  std::ofstream out(HostPath(name), std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A missing file reads as an empty string; Exists tells the two apart.
std::string Installation::ReadFile(const std::string& name) const {
  std::ifstream in(HostPath(name), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool Installation::Exists(const std::string& name) const {
  return std::filesystem::exists(HostPath(name));
}

void Installation::WriteMenu(const std::string& fileName, const std::string& text) const {
  std::string bytes, error;
  // The keys form is chosen by an exact name match, so a keys file named with a directory in front
  // would be parsed as a menu.
  if (!menus::TextToMenuFile(text, fileName == menus::KeysFileName, bytes, error)) {
    std::fprintf(stderr, "bad menu text for %s: %s\n", fileName.c_str(), error.c_str());
    std::abort();
  }
  WriteFile(fileName, bytes);
}

void ProgramWith(const Installation& install, const std::function<void()>& edit) {
  testsupport::FreshSetup();
  edit();
  // The edited settings travel through the file alone: the reset below clears the globals, and
  // start-up has to read them back.
  install.WriteFile("quadrant", "#!/bin/sh\n" + settings::SetupBlockOf(settings::BuildSetupRecord()));
  ResetProgram();
}

void ResetProgram() {
  platform::headless::Enable();
  platform::headless::SetProgramFile(ProgramFile);
  // Every subsystem's globals as a new process has them.
  startup::Global = {};
  settings::Global = {};
  files::Global = {};
  screen::Global = {};
  dialogs::Global = {};
  menus::Global = {};
  exec::Global = {};
  maint::Global = {};
  help::Global = {};
  picker::Global = {};
  screen::InitWindows();
}

int RunProgram(const std::vector<std::string>& args) {
  std::vector<std::string> words = {"quadrant"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of words, which must therefore be complete before this loop
  // and outlive the run.
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  platform::SetCommandLine(static_cast<int>(words.size()), argv.data());
  try {
    startup::Run();
  } catch (const platform::headless::ProcessEnded& e) {
    return e.status;
  } catch (const platform::headless::ScriptExhausted&) {
    return -1;
  }
}

std::string Row(int row) { return platform::headless::RowText(row); }

bool ScreenHas(const std::string& text) {
  return platform::headless::ScreenText().find(text) != std::string::npos;
}

int Attr(int row, int col) { return platform::headless::AttrAt(row, col); }

bool Locate(const std::string& text, int& row, int& col) {
  for (int r = 1; r <= 25; ++r) {
    std::string line = Row(r);
    size_t at = line.find(text);
    if (at == std::string::npos) continue;
    // Column of the byte offset: count UTF-8 lead bytes before it.
    int c = 1;
    // For "║ A" the A is at byte 4, but only two characters start before it, so its column is 3.
    for (size_t i = 0; i < at; ++i)
      if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++c;
    row = r;
    col = c;
    return true;
  }
  return false;
}

bool BarOn(const std::string& text) {
  int row = 0, col = 0;
  // Judges by the first character of the topmost match.
  return Locate(text, row, col) && Attr(row, col) == settings::Colours[settings::UserBar];
}

std::string SessionFile(const std::string& extension) {
  std::string name = exec::SessionBase() + "." + extension;
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

void HandOnSession() { setenv(exec::SessionVariable, exec::SessionValue().c_str(), 1); }

HandSession MakeSession() {
  // The tag names the restart file, in lower case; the secret stands both in the variable and in
  // the file's last line, so that the two agree.
  const std::string tag = "0123456789AB", secret = "FEDCBA9876543210";
  setenv(exec::SessionVariable, (tag + "." + secret).c_str(), 1);
  return {"quadranx-" + std::string("0123456789ab") + ".rst", "\r\nSESSION=" + secret + "\r\n"};
}

}  // namespace harness
