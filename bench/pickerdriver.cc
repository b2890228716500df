// For the picker bench only: the value prompt for a file to receive commands from,
// in the terminal, as the selection editor asks it; a pattern typed there opens the
// picker. The drive table comes from QUADRANT_DRIVES, C: is the current drive.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "dialogs/prompt.h"
#include "picker/picker.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/process.h"
#include "screen/windows.h"
#include "settings/setup.h"

int main(int argc, char** argv) {
  platform::SetCommandLine(argc, argv);
  picker::InstallHooks();
  platform::InitDrives();
  std::copy(std::begin(settings::DefaultColours), std::end(settings::DefaultColours),
            settings::Colours);
  std::string error;
  if (!platform::StartConsole(error)) {
    std::fprintf(stderr, "pickerdriver: %s\n", error.c_str());
    return 1;
  }
  screen::InitWindows();
  std::string value;
  bool cancelled = false;
  dialogs::PromptField(value, "Enter file to receive commands from:", 544, 64, cancelled);
  platform::StopConsole();
  std::printf("%s\n", cancelled ? "(cancelled)" : value.c_str());
  return 0;
}
