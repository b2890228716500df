// The menu path as a process starts with it.
#pragma once

namespace testsupport {

// No level open: level 0, and every level's menu name, highlighted selection and
// password empty.
void ClearMenuPath();

}  // namespace testsupport
