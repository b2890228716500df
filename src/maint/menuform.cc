#include "maint/menuform.h"

namespace maint {

void EditMenuProperties(const std::string&, std::string&, int&, std::string&, int& result, int) {
  result = -1;
}

}  // namespace maint
