#include "startup/setup.h"

#include "settings/setup.h"
#include "common/hooks.h"
#include "common/text.h"
#include "dialogs/message.h"
#include "dialogs/password.h"
#include "dialogs/state.h"
#include "files/fileutil.h"
#include "exec/substitute.h"
#include "exec/state.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/process.h"
#include "settings/places.h"
#include "startup/dirs.h"
#include "startup/main.h"

namespace startup {

using namespace settings;

namespace {

using common::Len;
using common::TextGreater;

void SetScrambleKeys() {
  std::string error;
  if (!dialogs::InitScrambleKeys(error)) {
    platform::PrintLine(error);
    platform::EndProcess(1);
  }
}

}  // namespace

void InstallHooks() { common::SaveSetupHook = SaveSetup; }

bool ReadProgramRecord(std::string& record) {
  std::string path = platform::ProgramFile();
  if (path.empty()) return false;
  // The search only ever looks this far back from the end: read no more.
  constexpr int tail = SetupSearchDistance + SetupSearchWindow + SetupBlockLength;
  std::string file;
  if (platform::ReadFileTail(path, tail, file) != 0) return false;
  int offset = 0;
  if (!FindSetupBlock(file, SetupSearchDistance, offset)) return false;
  record = file.substr(offset, SetupRecordLength);
  return true;
}

void LoadSetupDefaults(bool& reinit) {
  std::string image;
  if (!reinit && !ReadProgramRecord(image)) image = FreshSetupRecord();
  LoadSetupFromImage(image, reinit);
}

void LoadSetupFromImage(const std::string& image, bool& reinit) {
  bool fresh = false;
  if (!reinit) {
    TakeSetupRecord(image, fresh);
    SetScrambleKeys();
  }
  if (reinit)
    reinit = dialogs::CheckPassword(
        std::string("/I parameter requires system ") + "password.  Please enter it or Esc to abort:",
        SystemPassword);
  if (reinit || fresh) SetDefaults();
  if (reinit) SaveSetup();
}

namespace {

constexpr int NoSetupBlock = -1;

// WriteSetupIntoFile with the reason it failed: 0 written, NoSetupBlock, or the
// status of the file call that failed.
int PatchSetupFile(const std::string& path, const std::string& record, int distance) {
  if (Len(record) != SetupRecordLength) return NoSetupBlock;
  if (int status = files::FileStatus(path); status != files::FileExists) return status;
  // The running program's file cannot be written in place, and a torn write must
  // not break it: patch a copy in memory and replace the file as a whole.
  std::string file;
  if (int status = platform::ReadWholeFile(path, file); status != 0) return status;
  int offset = 0;
  if (!FindSetupBlock(file, distance, offset)) return NoSetupBlock;
  file.replace(offset, SetupRecordLength, record);
  return platform::ReplaceFile(path, file);
}

void ReportNotSaved(const std::string& path, int status) {
  std::string why = status == NoSetupBlock ? files::DiskName(path) + ": no setup block found"
                                           : files::FailureText(path, status);
  dialogs::ShowMessage(903, "Setup could not be saved. " + why);
}

}  // namespace

bool WriteSetupIntoFile(const std::string& path, const std::string& record, int distance) {
  return PatchSetupFile(path, record, distance) == 0;
}

bool UsePersonalSetupInstead(bool onlyWhenSaved) {
  const std::string program = ExeDir + ExeName;
  if (PersonalSetup || files::FileStatus(program) != files::FileExists ||
      !platform::ReplaceForbidden(program))
    return false;
  if (platform::DriveHostDir('U').empty() || !platform::DriveRefusal('U').empty()) return false;
  if (onlyWhenSaved && files::FileStatus(PersonalSetupDir + TempBase + ".SET") != files::FileExists)
    return false;
  MakeSetupPersonal();
  return true;
}

void SaveSetup() {
  std::string record = BuildSetupRecord();
  // A shared program file this user may not change: the setup goes to the user's
  // own setup file, which the next start reads.
  UsePersonalSetupInstead(false);
  // The record the next start reads is written first, its copy in the setup file
  // second: a save cut short between them leaves at most the copy behind, and the
  // next save brings it up.
  bool reported = false;
  if (!PersonalSetup) {
    const std::string program = ExeDir + ExeName;
    if (int status = PatchSetupFile(program, record, SetupSearchDistance); status != 0) {
      ReportNotSaved(program, status);
      reported = true;
    } else {
      // A second copy of the program in the system directory; the program file
      // here has no ".EXE", so the copy goes by the running program's name.
      if (ExeDir != SystemDir && TextGreater(SystemDir, " "))
        WriteSetupIntoFile(SystemDir + ExeName, record, SetupSearchDistance);
    }
  }
  std::string name;
  if (PersonalSetup)
    name = TempBase;
  else if (exec::ExpandEnvironment(TempFileName) != TempFileName)
    name = "QUADRANX";
  else
    name = TempFileName;
  std::string dir = PersonalSetup ? SetupFileDir : SystemDir;
  // Before the directories are defaulted SystemDir may still be empty; the copy
  // belongs beside the program then, not in whatever directory is current.
  if (!PersonalSetup && dir.empty()) dir = ExeDir;
  // The record holds the scrambled passwords: nobody else may read it.
  const std::string setupFile = dir + name + ".SET";
  int status = platform::ReplaceFile(setupFile, record, true);
  // A personal setup lives only in its setup file: losing that save must be told,
  // and so must a copy that falls behind (once: a program file that failed was told).
  if (status != 0 && !reported) ReportNotSaved(setupFile, status);
}

void ReadPersonalSetup() {
  std::string path = SetupFileDir + TempBase + ".SET";
  int status = files::FileStatus(path);
  if (status == files::FileExists) {
    std::string content;
    if (platform::ReadWholeFile(path, content) == 0) ParsePersonalSetupRecord(content);
  } else if (status != files::FileNotFound) {
    char drive = SetupFileDir.size() >= 2 && SetupFileDir[1] == ':' ? SetupFileDir[0]
                                                                     : platform::GetCurrentDrive();
    // A drive that is refused, or missing for want of a home, says why and what to
    // do; the variable is not at fault then.
    std::string refusal = platform::DriveRefusal(drive);
    if (!refusal.empty())
      platform::PrintError("quadrant: " + refusal);
    else
      platform::PrintLine("Blank or invalid environment variable: " + TempFileName + " = " +
                          exec::ExpandEnvironment(TempFileName));
    platform::EndProcess(1);
  }
}

}  // namespace startup
