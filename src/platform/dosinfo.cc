// The DOS version the program reports and the program's own file.
#include "platform/hostfs.h"

#include "common/cp437.h"

namespace platform {

using namespace drivetable;

void GetDosVersion(int& major, int& minor) {
  major = 5;
  minor = 0;
}

std::string ProgramFile() {
  // Asked several times at start-up; the answer only changes with the drive table.
  static std::string cachedExe, cachedDos;
  static unsigned cachedDrives = ~0u;
  std::string exe = SelfExe();
  if (exe == cachedExe && cachedDrives == DriveTableVersion()) return cachedDos;
  std::string dos;
  if (exe.empty() || !DosPathOf(exe, dos)) dos.clear();
  cachedExe = exe;
  cachedDrives = DriveTableVersion();
  cachedDos = dos;
  return dos;
}

std::string ProgramHostDir() {
  std::string exe = SelfExe();
  size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return {};
  return common::Utf8ToCp437(slash == 0 ? "/" : exe.substr(0, slash));
}

}  // namespace platform
