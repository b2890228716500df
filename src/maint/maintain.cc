#include "maint/maintain.h"

#include "common/hooks.h"

namespace maint {

void InstallHooks() { common::MaintainSelectionsHook = MaintainSelections; }

void MaintainSelections(int, int& stay) { stay = 0; }

void DeleteSelectionDialog(int, int& result, const std::string&) { result = 0; }

}  // namespace maint
