#include "maint/choosemenu.h"

namespace maint {

// Stub: every name is taken as it stands.
void ChooseMenu(std::string&, int& result) { result = 0; }

}  // namespace maint
