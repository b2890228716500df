#include "menus/sysmenu.h"

namespace menus {

void SystemMenu() {}

}  // namespace menus
