#include "settings/setup.h"
#include "startup/dirs.h"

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

void ProbeDirectory(std::string& dir, const std::string& defaultDir, bool& changed) {
  // An unmapped drive is as unusable as a missing directory.
  int status = files::FileStatus(dir + "BADFILE");
  if (status == files::DirectoryNotFound || status == files::DriveInvalid) {
    dir = defaultDir;
    changed = true;
  }
}

void CheckSetupDirectories() {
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
  if (changed) {
    dialogs::ShowMessage(905, "Setup directories are invalid, changed to initial values");
    SaveSetup();
  }
}

}  // namespace startup
