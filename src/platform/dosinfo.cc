// The DOS version the program reports and the program's own file: the same on
// every host.
#include "platform/dosinfo.h"

#include "platform/drives.h"
#include "platform/drivetable.h"

namespace platform {

using drivetable::SelfExe;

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

}  // namespace platform
