#include "settings/setup.h"
#include "common/hooks.h"
#include "startup/main.h"

#include "common/keycodes.h"
#include "common/markers.h"
#include "common/text.h"
#include "dialogs/message.h"
#include "dialogs/password.h"
#include "dialogs/status.h"
#include "dialogs/state.h"
#include "exec/batch.h"
#include "files/fileutil.h"
#include "exec/restart.h"
#include "exec/sessionfiles.h"
#include "exec/substitute.h"
#include "exec/state.h"
#include "help/viewer.h"
#include "maint/maintain.h"
#include "menus/keys.h"
#include "menus/menufile.h"
#include "menus/navigation.h"
#include "menus/state.h"
#include "menus/sysmenu.h"
#include "picker/picker.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/login.h"
#include "platform/process.h"
#include "platform/video.h"
#include "screen/choice.h"
#include "screen/keyboard.h"
#include "common/scanner.h"
#include "screen/windows.h"
#include "screen/state.h"
#include "settings/places.h"
#include "setupui/setupmenu.h"
#include "startup/dirs.h"
#include "startup/setup.h"

namespace startup {

using namespace settings;

namespace {

const std::string LoginOption = "--login";
// The command line's words: blanks between them count once, and past the last word
// the scan reports none with an empty word.
constexpr int WordScan = common::ScanSkipEmpty | common::ScanEmptyWhenNone | common::ScanWrap;

using common::KeyEsc;
using common::UCase;

[[noreturn]] void Fail(const std::string& line) {
  platform::PrintLine(line);
  platform::EndProcess(1);
}

void PrintParameterHelp() {
  static const char* const lines[] = {
      "Quadrant has the following parameters:",
      "",
      ". Menu name to start at.",
      ". /M - Batch file that invoked Quadrant (ex. /Mmenu).",
      ". /I - Initialize setup.",
      ". /K - Initial key(s) entry (ex. /Ka1, enters 'a' then '1').",
      "       NOTE: @?, where ? is A through Z, denotes programmable key",
      "             and @@ represents a single @ sign.",
  };
  for (const char* line : lines) platform::PrintLine(line);
}

// The options every Unix command knows, before anything else is looked at: they
// work without a terminal and whatever the setup or the environment hold.
// A shell is given commands with -c (sshd for "ssh host command", scp, sftp); a
// menu runs none of them, so an account with it as its shell gets no way past it.
[[noreturn]] void RefuseCommand() {
  platform::PrintError("quadrant: a login menu runs no commands; log in without one for the menu");
  platform::EndProcess(1);
}

void PosixOptions(const std::string& commandTail) {
  std::string tail = commandTail;
  std::string word;
  int none = 0;
  common::ScanItem(tail, 1, WordScan, " ", word, none);
  if (!none && word == "-c") RefuseCommand();
  while (!none) {
    if (word == LoginOption) exec::EnterLoginMode();
    if (word == "--help" || word == "-h") {
      PrintParameterHelp();
      platform::PrintLine(". --help, -h - This text; --version - The version.");
      platform::PrintLine(". --login - A login menu: no shell but behind the system password.");
      platform::PrintLine("  The manual page (man quadrant) tells more.");
      platform::EndProcess(0);
    }
    if (word == "--version") {
      platform::PrintLine(common::RTrim(settings::VersionText));
      platform::EndProcess(0);
    }
    if (common::Left(word, 2) == "--" && word != LoginOption) {
      platform::PrintError("quadrant: unknown option " + word + " (quadrant --help lists the parameters)");
      platform::EndProcess(2);
    }
    common::ScanItem(tail, common::ScanNext, WordScan, " ", word, none);
  }
}

}  // namespace

// "@" + letter becomes Alt+letter, "@@" a single "@", "@-XX" and "@+XX" the
// character and the extended key written in hex; an extended key stays whole.
// Positions run over the length the text had before any change.
std::string TranslateKeys(const std::string& text) {
  std::string keys = text;
  int length = common::Len(keys);
  for (int i = 1; i <= length; ++i) {
    unsigned char c = common::CharAt(keys, i);
    if (i > common::Len(keys)) break;
    if (c == 0) {
      ++i;  // the scan code that follows belongs to this key
      continue;
    }
    if (c != '@') continue;
    char next = common::UCaseChar(static_cast<char>(common::CharAt(keys, i + 1)));
    const int hi = common::HexDigitValue(static_cast<char>(common::CharAt(keys, i + 2)));
    const int lo = common::HexDigitValue(static_cast<char>(common::CharAt(keys, i + 3)));
    if (next >= 'A' && next <= 'Z') {
      keys[i - 1] = '\0';
      keys[i] = static_cast<char>(common::LetterScanCodes[next - 'A']);
      ++i;
    } else if (next == '@') {
      keys.erase(i, 1);
    } else if ((next == '-' || next == '+') && hi >= 0 && lo >= 0) {
      const char code = static_cast<char>(hi * 16 + lo);
      if (next == '-') {
        keys.replace(i - 1, 4, 1, code);
      } else {
        keys.replace(i - 1, 4, std::string{'\0', code});
        ++i;  // the scan code
      }
    }
  }
  return keys;
}

// Classifies the words of the command tail; prints the help and ends on a bad one.
void ParseCommandLine(const std::string& commandTail) {
  std::string tail = commandTail;
  std::string word;
  int none = 0;
  common::ScanItem(tail, 1, WordScan, " ", word, none);
  while (!none) {
    std::string upper = UCase(word);
    if (word == LoginOption) {
      // taken by PosixOptions
    } else if (upper == "/I") {
      InitRequested = true;
    } else if (word.size() == 1 && word[0] == common::RestartMark) {
      RestartRequested = true;
    } else if (common::Left(upper, 2) == "/K") {
      screen::SetPendingKeys(TranslateKeys(common::Mid(word, 3)));
    } else if (common::Left(upper, 2) == "/M" && word.size() > 2) {
      NameCallerBatch(common::Mid(word, 3));
    } else if (word[0] == '/' || word == "?") {
      PrintParameterHelp();
      platform::EndProcess(0);
    } else {
      StartMenu = word;
    }
    common::ScanItem(tail, common::ScanNext, WordScan, " ", word, none);
  }
}

namespace {

void QuitProcedure() {
  if (!dialogs::CheckPassword("Enter password required when quiting Quadrant", QuitPassword))
    return;
  if (!dialogs::IsProtected(QuitPassword)) {
    if (dialogs::AskConfirm("Exit Quadrant") == "N") return;
  }
  exec::ExitProgram("", common::QuitOptions);
}

[[noreturn]] void MainLoop() {
  using namespace menus;
  for (;;) {
    ChosenItem = 0;
    if (!Path.KeysShown() && Path.Current().count > 0) {
      int cur = Path.Highlight();
      screen::ChoiceListRun(ChosenItem, cur, KeyCode, Path.Current().descriptions, 0);
      Path.SetHighlight(cur);
    } else if (!Path.KeysShown()) {
      screen::GetKeyCode(KeyCode);
    } else {
      int key = Path.KeysSelection();
      screen::ChoiceListRun(ChosenItem, key, KeyCode, Path.Keys().descriptions, 0);
      Path.SetKeysSelection(key);
    }

    if (KeyCode == KeyEsc && !Path.KeysShown() && Path.Depth() == 1 && Path.Name(1) == MainMenu) {
      QuitProcedure();
    } else if (KeyCode == KeyEsc && !Path.KeysShown()) {
      ShowMenu("");
    } else if (KeyCode == KeyEsc) {
      ShowMenu(Path.CurrentName());
    } else if (KeyCode == '\\') {
      ShowMenu(MainMenu);
    } else if (KeyCode == '/') {
      // A login menu with no system password would hand anyone a shell.
      if (exec::LoginMode && !dialogs::IsProtected(SystemPassword))
        dialogs::ShowMessage(
            103, "Login menu: system menu locked until an administrator sets a system password");
      else if (dialogs::CheckPassword("Enter password required for system menus/windows",
                                      SystemPassword))
        SystemMenu();
    } else if (ChosenItem == 0 && KeyCode > 255) {
      RunProgrammableKey(std::string(1, static_cast<char>(KeyCode - 255)));
    } else if (ChosenItem != 0 && Path.KeysShown()) {
      RunProgrammableKey(std::string(1, AltScanCodes[ChosenItem - 1]));
    } else if (ChosenItem != 0) {
      exec::NameNextRun(Path.Current().descriptions[ChosenItem]);
      exec::RunSelection(Path.Current().commands[ChosenItem]);
    } else {
      screen::Beep();
    }
  }
}

}  // namespace

void InstallAllHooks() {
  exec::InstallHooks();
  maint::InstallHooks();
  help::InstallHooks();
  setupui::InstallHooks();
  InstallHooks();
  picker::InstallHooks();
}

namespace {

// Every letter's Alt key and the drive table, before anything reads a file.
void PrepareTables() {
  InstallAllHooks();
  AltScanCodes.assign(reinterpret_cast<const char*>(common::LetterScanCodes), 26);
  platform::InitDrives();
}

void CheckDosVersion() {
  TakeDosVersion();
  if (DosVersion < "2.00") Fail("Dos version is not 2.00 or higher, Quadrant aborted.");
}

// The setup stored with the program, then the options of the command line.
void ReadSetupAndCommandLine() {
  bool reinit = false;
  LoadSetupDefaults(reinit);
  platform::SetBorderColour(0);
  NameCallerBatch(platform::DefaultCallerBatch());  // the program file starts itself again
  std::string tail = platform::CommandTail();
  if (!tail.empty()) ParseCommandLine(tail);
  exec::StartSession(RestartRequested);
}

// The drive table must reach the program's own directory, or none of its files
// can be found; that is a fault of the set-up, told before the terminal is taken.
void CheckProgramReachable() {
  if (!platform::ProgramFile().empty()) return;
  std::string dir = platform::ProgramHostDir();
  if (dir.empty()) Fail("Start Quadrant from directory it was installed in.");
  platform::PrintError("QUADRANT_DRIVES maps no drive to the program's directory " + dir);
  platform::EndProcess(1);
}

// The terminal is taken here: until now only plain lines were printed.
void TakeTerminal() {
  std::string error;
  if (!platform::StartConsole(error)) Fail(error);
  // A hang-up or a kill ends the program the orderly way, like quitting.
  common::HangupHandler = [] { exec::ExitProgram("", common::QuitOptions); };
  // Esc, then Y on the small-terminal notice quits as the quit question does,
  // unless quitting needs its password.
  common::LeaveAllowed = [] {
    return !dialogs::IsProtected(QuitPassword);
  };
  screen::InitWindows();
  dialogs::InstallStatusLine();
  // F1 works from the first question on (the entry password, /I's password).
  dialogs::SetBaseHelpTopic(help::MenuHelpTopic);
}

// The program's directory and name, from the path the system keeps for it.
void LocateProgramFile() {
  if (!settings::LocateProgramFile()) Fail("Start Quadrant from directory it was installed in.");
}

// The personal setup file in place of the stored setup, or /I's re-initialisation.
void ApplyPersonalSetup() {
  ResolveTempName();
  // A user's own setup saved beside a shared program file this user may not change.
  if (!InitRequested) UsePersonalSetupInstead(true);
  // A login menu keeps the administrator's setup: the user's own setup file is
  // the user's to write (with the editor, say), passwords and menus included.
  if (PersonalSetup && !InitRequested && exec::LoginMode) {
  } else if (PersonalSetup && !InitRequested) {
    ReadPersonalSetup();
  } else if (PersonalSetup && InitRequested) {
    platform::ClearScreen(7);
    SaveSetup();
  } else if (InitRequested) {
    LoadSetupDefaults(InitRequested);
  }
  if (exec::LoginMode) UseLoginMenus();
}

// The background window and the status line, drawn in full.
void OpenScreen() {
  menus::OpenMenuWindow();
  dialogs::ForceStatusRedraw();
  dialogs::UpdateStatusLine();
}

// A re-entry after a run takes up its menus again; a fresh entry asks the
// entry password. Only the session whose run wrote the restart file takes it
// (ReadRestartFile).
void EnterSession() {
  if (RestartRequested && StartMenu.empty() && !InitRequested &&
      files::FileStatus(exec::RestartFilePath()) == files::FileExists && exec::ReadRestartFile()) {
    if (menus::Path.Depth() != 0) StartMenu = menus::Path.CurrentName();
  } else {
    if (!dialogs::CheckPassword("Enter password required when entering Quadrant",
                                EntryPassword))
      exec::ExitProgram("", common::QuitOptions);
    CheckSetupDirectories();
  }
  // Files of sessions that ended without their way out (a hang-up, a kill).
  exec::RemoveStaleSessionFiles();
}

void ShowFirstMenu() {
  if (InitRequested)
    dialogs::ShowMessage(102, "Setup re-intialized as requested by /I parameter");
  if (!menus::Path.KeysShown())
    menus::ShowMenu(StartMenu);
  else
    menus::ShowKeysList(menus::Path.KeysSelection());
}

}  // namespace

void Run() {
  PosixOptions(platform::CommandTail());
  if (platform::StartedAsLoginShell()) exec::EnterLoginMode();
  if (exec::LoginMode && !platform::GetEnv("SSH_ORIGINAL_COMMAND").empty()) RefuseCommand();
  platform::UseRealShell();
  PrepareTables();
  CheckDosVersion();
  ReadSetupAndCommandLine();
  CheckProgramReachable();
  TakeTerminal();
  LocateProgramFile();
  ApplyPersonalSetup();
  DefaultDirectories();
  OpenScreen();
  EnterSession();
  ShowFirstMenu();
  MainLoop();
}

}  // namespace startup
