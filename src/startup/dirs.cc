#include "startup/dirs.h"

#include "common/text.h"
#include "dialogs/message.h"
#include "exec/fileutil.h"
#include "exec/substitute.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/process.h"
#include "screen/scanner.h"
#include "startup/main.h"
#include "startup/setup.h"

namespace startup {

using common::CharAt;
using common::Left;
using common::Len;
using common::Mid;

namespace {

// The characters a DOS file name may hold (besides what the selection editor adds).
const std::string NameDigits = "1234567890";
const std::string NameLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const std::string NameSpecials = "$&#%'()-@^{}~`!";

bool IsNameChar(char c) {
  char u = common::UCaseChar(c);
  return NameDigits.find(u) != std::string::npos || NameLetters.find(u) != std::string::npos ||
         NameSpecials.find(u) != std::string::npos;
}

// Statuses that count as "the file is there".
bool Found(int status) { return status == 0 || status == -1 || status == -2; }
// Statuses that count as "not there", without an error.
bool Absent(int status) { return status == 2 || status == 18 || status == 4; }

}  // namespace

void ResolveTempName() {
  // A value left out for its length is no name at all: the reference would stay
  // and every such user would share one set of files.
  bool cut = false;
  std::string e = exec::ExpandEnvironment(TempFileName, cut);
  int split = 0;
  bool valid = !cut;
  for (int i = Len(e); i >= 1; --i) {
    char c = static_cast<char>(CharAt(e, i));
    if (c == ':' || c == '\\') {
      if (split == 0) split = i;
    } else if (!IsNameChar(c)) {
      valid = false;
      break;
    }
  }
  if (e.empty() || split == Len(e) || Len(e) - split > 8) valid = false;
  if (!valid) {
    platform::PrintLine("Blank or invalid environment variable: " + TempFileName + " = " + e);
    platform::EndProcess(1);
  }
  TempBase = Mid(e, split + 1);
  PersonalSetup = common::UCase(TempBase) != "QUADRANX" && TempBase != TempFileName;
  if (split > 0)
    SetupFileDir = Left(e, split);
  else
    SetupFileDir = SystemDir.empty() ? ExeDir : SystemDir;
}

void DefaultDirectories() {
  if (BatchDir.empty()) BatchDir = ExeDir;
  if (UserMenuDirs.empty()) UserMenuDirs = ExeDir;
  if (SystemDir.empty()) SystemDir = ExeDir;
}

void ProbeDirectory(std::string& dir, const std::string& defaultDir, bool& changed) {
  // An unmapped drive is as unusable as a missing directory.
  int status = exec::FileStatus(dir + "BADFILE");
  if (status == 3 || status == 15) {
    dir = defaultDir;
    changed = true;
  }
}

void CheckSetupDirectories() {
  bool changed = false;
  ProbeDirectory(BatchDir, ExeDir, changed);
  std::string foundDir;
  int status = 0, error = 0;
  SearchPathList(UserMenuDirs, "BADFILE", 1, foundDir, status, error);
  if (error != 0) {
    UserMenuDirs = ExeDir;
    changed = true;
  }
  ProbeDirectory(RamMenuDir, "", changed);
  ProbeDirectory(SystemDir, ExeDir, changed);
  ProbeDirectory(CommandsDir, "", changed);
  if (changed) {
    dialogs::ShowMessage(905, "Setup directories are invalid, changed to initial values");
    SaveSetup();
  }
}

void SearchPathList(const std::string& list, const std::string& fileName, int mode,
                    std::string& foundDir, int& status, int& error) {
  error = 0;
  std::string text = list;
  std::string entry;
  int none = 0;
  const int options = screen::ScanSkipEmpty | screen::ScanEmptyWhenNone | screen::ScanWrap;
  screen::ScanItem(text, 1, options, ";", entry, none);
  if (none) {
    // A list without any directory names no usable directory.
    foundDir.clear();
    status = -3;
    error = -3;
    return;
  }
  bool first = true;
  while (!none) {
    if (common::Right(entry, 1) != "\\") entry += '\\';
    int s = Mid(entry, 2, 2) != ":\\" ? -3 : exec::FileStatus(entry + fileName);
    if (Found(s)) {
      foundDir = entry;
      status = s;
      if (mode == 0) return;
    } else {
      if (first) {
        foundDir = entry;
        status = s;
      }
      if (!Absent(s)) error = s;
    }
    first = false;
    if (mode == 1) return;
    screen::ScanItem(text, screen::ScanNext, options, ";", entry, none);
  }
}

bool OpenForReading(const std::string& path, std::string& content) {
  content.clear();
  if (exec::FileStatus(path) != 0) return true;
  // A directory exists but cannot be read as a file.
  if (platform::ReadWholeFile(path, content) != 0) {
    content.clear();
    return true;
  }
  return false;
}

}  // namespace startup
