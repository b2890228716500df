// Every mutable global of the subsystem in one struct, so that a new process or a
// test starts them all afresh with one assignment (maint::Global = {}); the names
// the code uses refer to its members.
#pragma once
#include <string>

#include "maint/choosemenu.h"
#include "maint/maintain.h"
#include "maint/menuform.h"
#include "maint/menuwrite.h"
#include "maint/selform.h"
#include "maint/sendrecv.h"

namespace maint {

struct Globals {
  int Unused = 0;
};
inline Globals Global;

}  // namespace maint
