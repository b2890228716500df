#include "maint/selform.h"

namespace maint {

std::string PackSelection(const std::string&, const std::string&, const std::string&, int,
                          const std::string&, const std::string&) {
  return "";
}

bool HasParameterMarker(const std::string&) { return false; }

void EditSelection(std::string&, std::string&, std::string&, std::string&, int&, std::string&,
                   std::string&, int& result, int) {
  result = -1;
}

}  // namespace maint
