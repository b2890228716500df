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
#include "menus/menufile.h"

namespace maint {

// The selection a Copy or Transfer takes, kept while the user looks for the target.
struct SourceSelection {
  std::string description;
  std::string packed;  // as stored: still scrambled when protected
  int position = 0;
  std::string menuName;
  bool isKey = false;
  // A Transfer from a menu: that menu whole (its stamp what its load read), to write
  // it back without the selection once the user is elsewhere.
  menus::Menu menu;
};

struct Globals {
  SourceSelection TransferSource;
};
inline Globals Global;

inline SourceSelection& TransferSource = Global.TransferSource;

}  // namespace maint
