#include "exec/restart.h"

#include "exec/fileutil.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/process.h"
#include "platform/video.h"
#include "startup/dirs.h"
#include "startup/setup.h"

namespace exec {

void ReadRestartFile() {}

void ExitProgram(const std::string& message, bool writeRestart, bool writeEmptyBatch,
                 bool clearScreen) {
  (void)writeRestart;
  if (writeEmptyBatch)
    platform::WritePrivateFile(startup::BatchDir + startup::TempBase + ".BAT", "");
  if (!OnPath(startup::BatchDir)) ChangeDirectory(startup::BatchDir);
  if (clearScreen) {
    platform::ClearScreen(7);
    platform::Present();
  }
  if (!message.empty()) platform::PrintLine(message);
  platform::EndProcess(0);
}

}  // namespace exec
