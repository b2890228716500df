#include "maint/maintain.h"

#include "common/hooks.h"

namespace maint {

void InstallHooks() { common::MaintainSelectionsHook = MaintainSelections; }

void MaintainSelections(int, int& stay) { stay = 0; }

}  // namespace maint
