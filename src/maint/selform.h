// The selection editor form.
#pragma once
#include <string>

#include "menus/selection.h"

namespace maint {

// True for a name built from parameters at run time (%0, &3, %NAME%): such a name is
// never looked up or created while editing.
bool HasParameterMarker(const std::string& name);

// result: -1 aborted, 0 accepted with changes (selection rewritten), 1 accepted
// unchanged. addFlag: -1 for a new selection, 0 for an existing one.
void EditSelection(menus::Selection& selection, int& result, int addFlag);

}  // namespace maint
