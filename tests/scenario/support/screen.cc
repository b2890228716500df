/*
 * Gives dialogue tests a known screen; the platform is enabled before the window stack is set up
 * on it.
 */
#include "screen.h"

#include <algorithm>
#include <iterator>

#include "platform/headless.h"
#include "screen/windows.h"
#include "startup/setup.h"

namespace harness {

void ResetScreen() {
  platform::headless::Enable();
  screen::InitWindows();
  std::copy(std::begin(startup::DefaultColours), std::end(startup::DefaultColours),
            startup::Colours);
}

}  // namespace harness
