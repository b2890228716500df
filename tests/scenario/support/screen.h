// The screen as a scenario test of one dialogue or list starts from.
#pragma once

namespace harness {

// The headless platform on (screen, keys and clock reset), the window stack empty
// and the colours the defaults of a fresh setup.
void ResetScreen();

}  // namespace harness
