#include "maint/choosemenu.h"

namespace maint {

void ChooseMenu(std::string&, int& result) { result = -1; }

}  // namespace maint
