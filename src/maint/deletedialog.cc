#include "maint/maintain.h"

namespace maint {

// Stub: deletes nothing; a selection is deleted alone, an old sub-menu kept.
void DeleteSelectionDialog(int mode, int& result, const std::string&) {
  result = mode == 1 ? 2 : 1;
}

}  // namespace maint
