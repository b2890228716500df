#include "maint/menuwrite.h"

namespace maint {

int WriteMenuFile(const std::string&, const std::string&, const std::string&, int, int,
                  const std::string[], const std::string[]) {
  return WriteFailed;
}

}  // namespace maint
