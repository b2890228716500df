#include "settings/places.h"

#include <utility>
#include <vector>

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

namespace {

// The probes of one check: directories that stand in several settings (all of them
// the program's own, as a rule, or empty: the current one) are asked once.
struct Probes {
  std::vector<std::pair<std::string, int>> known;  // probe path, file status

  // The path with its drive and that drive's current directory written out.
  static std::string Full(const std::string& path) {
    std::string full = Mid(path, 2, 1) == ":" ? path : files::CurrentDrive() + ":" + path;
    if (Mid(full, 3, 1) != "\\")
      full = Left(full, 2) + files::CurrentDirectory(Left(full, 1)) + "\\" + Mid(full, 3);
    return full;
  }

  void Note(const std::string& path, int status) { known.emplace_back(Full(path), status); }

  int Status(const std::string& path) {
    const std::string full = Full(path);
    for (const auto& [p, status] : known)
      if (p == full) return status;
    known.emplace_back(full, files::FileStatus(path));
    return known.back().second;
  }
};

void Probe(Probes& probes, std::string& dir, const std::string& defaultDir, bool& changed) {
  // An unmapped drive is as unusable as a missing directory.
  int status = probes.Status(dir + "BADFILE");
  if (status == files::DirectoryNotFound || status == files::DriveInvalid) {
    dir = defaultDir;
    changed = true;
  }
}

}  // namespace

void ProbeDirectory(std::string& dir, const std::string& defaultDir, bool& changed) {
  Probes probes;
  Probe(probes, dir, defaultDir, changed);
}

bool ResetMissingDirectories() {
  bool changed = false;
  Probes probes;
  // The list first: its first entry's answer serves the single directories too.
  std::string foundDir;
  int status = 0, error = 0;
  files::SearchPathList(UserMenuDirs, "BADFILE", 1, foundDir, status, error);
  if (status != -3) probes.Note(foundDir + "BADFILE", status);
  if (error != 0) {
    UserMenuDirs = ExeDir;
    changed = true;
  }
  Probe(probes, BatchDir, ExeDir, changed);
  Probe(probes, RamMenuDir, "", changed);
  Probe(probes, SystemDir, ExeDir, changed);
  Probe(probes, CommandsDir, "", changed);
  return changed;
}

void UseLoginMenus() {
  const std::string loginDir = ExeDir + "LOGIN\\";
  if (common::UCase(MainMenu) == "MAIN" &&
      files::FileStatus(loginDir + "MAIN.MNU") == files::FileExists)
    UserMenuDirs = loginDir;
}

}  // namespace settings
