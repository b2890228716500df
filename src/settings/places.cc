#include "settings/places.h"

#include "common/text.h"
#include "files/fileutil.h"
#include "settings/setup.h"

namespace settings {

using common::Left;
using common::Len;
using common::Mid;

void TakeDosVersion() { DosVersion = files::DosVersionText(); }

bool LocateProgramFile() {
  files::ProgramPath(ExeDir, ExeName);
  return !ExeDir.empty();
}

void NameCallerBatch(const std::string& batch) { CallerBatch = batch; }

int TempNameSplit(const std::string& name) {
  int split = 0;
  for (int i = Len(name); i >= 1; --i) {
    char c = static_cast<char>(common::CharAt(name, i));
    if (c == ':' || c == '\\') {
      if (split == 0) split = i;
    } else if (!common::IsFileNameChar(c)) {
      return -1;
    }
  }
  if (name.empty() || split == Len(name) || Len(name) - split > 8) return -1;
  return split;
}

bool TakeTempName(const std::string& expanded) {
  const int split = TempNameSplit(expanded);
  if (split < 0) return false;
  TempBase = Mid(expanded, split + 1);
  PersonalSetup = common::UCase(TempBase) != "QUADRANX" && TempBase != TempFileName;
  if (split > 0)
    SetupFileDir = Left(expanded, split);
  else
    SetupFileDir = SystemDir.empty() ? ExeDir : SystemDir;
  return true;
}

void MakeSetupPersonal() {
  PersonalSetup = true;
  SetupFileDir = PersonalSetupDir;
}

void DefaultDirectories() {
  if (BatchDir.empty()) BatchDir = ExeDir;
  if (UserMenuDirs.empty()) UserMenuDirs = ExeDir;
  if (SystemDir.empty()) SystemDir = ExeDir;
}

void ProbeDirectory(std::string& dir, const std::string& defaultDir, bool& changed) {
  // An unmapped drive is as unusable as a missing directory.
  int status = files::FileStatus(dir + "BADFILE");
  if (status == files::DirectoryNotFound || status == files::DriveInvalid) {
    dir = defaultDir;
    changed = true;
  }
}

bool ResetMissingDirectories() {
  bool changed = false;
  ProbeDirectory(BatchDir, ExeDir, changed);
  std::string foundDir;
  int status = 0, error = 0;
  files::SearchPathList(UserMenuDirs, "BADFILE", 1, foundDir, status, error);
  if (error != 0) {
    UserMenuDirs = ExeDir;
    changed = true;
  }
  ProbeDirectory(RamMenuDir, "", changed);
  ProbeDirectory(SystemDir, ExeDir, changed);
  ProbeDirectory(CommandsDir, "", changed);
  return changed;
}

void UseLoginMenus() {
  const std::string loginDir = ExeDir + "LOGIN\\";
  if (common::UCase(MainMenu) == "MAIN" &&
      files::FileStatus(loginDir + "MAIN.MNU") == files::FileExists)
    UserMenuDirs = loginDir;
}

}  // namespace settings
