// Checking, choosing and creating the sub-menu named in the selection editor.
#pragma once
#include <string>

namespace maint {

// result 0: the name may be used (it may have been replaced by a picked name, or the
// menu just created); -1: it may not (a message was shown or the user gave up).
void ChooseMenu(std::string& name, int& result);

}  // namespace maint
