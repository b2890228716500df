/*
 * Empties the global menu path.
 */
#include "support/menupath.h"

#include "menus/menufile.h"

namespace testsupport {

void ClearMenuPath() {
  menus::MenuLevel = 0;
  // Inclusive: clears MaxLevels + 1 entries, 0 among them.
  for (int i = 0; i <= menus::MaxLevels; ++i) {
    menus::MenuNames[i].clear();
    menus::LevelSelection[i] = 0;
    menus::LevelPassword[i].clear();
  }
}

}  // namespace testsupport
