#include "settings/setup.h"
#include "startup/dirs.h"

#include "common/text.h"
#include "dialogs/message.h"
#include "dialogs/state.h"
#include "exec/substitute.h"
#include "exec/state.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/process.h"
#include "settings/places.h"
#include "startup/main.h"
#include "startup/setup.h"

namespace startup {

using namespace settings;

void ResolveTempName() {
  // A value left out for its length is no name at all: the reference would stay
  // and every such user would share one set of files.
  bool cut = false;
  std::string e = exec::ExpandEnvironment(TempFileName, cut);
  if (cut || !TakeTempName(e)) {
    platform::PrintLine("Blank or invalid environment variable: " + TempFileName + " = " + e);
    platform::EndProcess(1);
  }
}

void CheckSetupDirectories() {
  if (ResetMissingDirectories()) {
    dialogs::ShowMessage(905, "Setup directories are invalid, changed to initial values");
    SaveSetup();
  }
}

}  // namespace startup
