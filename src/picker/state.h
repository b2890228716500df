// Every mutable global of the subsystem in one struct, so that a new process or a
// test starts them all afresh with one assignment (picker::Global = {}); the names
// the code uses refer to its members.
#pragma once
#include <string>
#include <vector>

#include "picker/picker.h"

namespace picker {

struct Globals {
  // The names of the open picker (entry 0 unused); empty while it is closed.
  std::vector<std::string> PickerFiles;
  std::vector<std::string> PickerDirectories;
};
inline Globals Global;

inline std::vector<std::string>& PickerFiles = Global.PickerFiles;
inline std::vector<std::string>& PickerDirectories = Global.PickerDirectories;

}  // namespace picker
