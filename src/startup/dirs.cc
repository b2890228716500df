#include "settings/setup.h"
#include "startup/dirs.h"

#include <utility>
#include <vector>

#include "common/text.h"
#include "dialogs/message.h"
#include "dialogs/state.h"
#include "files/fileutil.h"
#include "exec/substitute.h"
#include "exec/state.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/process.h"
#include "common/scanner.h"
#include "startup/main.h"
#include "startup/setup.h"

namespace startup {

using namespace settings;

using common::CharAt;
using common::Left;
using common::Len;
using common::Mid;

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
    } else if (!common::IsFileNameChar(c)) {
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

void CheckSetupDirectories() {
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
  if (changed) {
    dialogs::ShowMessage(905, "Setup directories are invalid, changed to initial values");
    SaveSetup();
  }
}

}  // namespace startup
