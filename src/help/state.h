// Every mutable global of the subsystem in one struct, so that a new process or a
// test starts them all afresh with one assignment (help::Global = {}); the names
// the code uses refer to its members.
#pragma once
#include <string>

#include "help/helpfile.h"
#include "help/viewer.h"

namespace help {

struct Globals {
  // The help file has been read in this run (it is read at the first F1 only).
  bool HelpLoaded = false;
  // The viewer is up (or its message 900 is): F1 there opens no second one.
  bool HelpShowing = false;
  HelpTables Tables;
};
inline Globals Global;

inline bool& HelpLoaded = Global.HelpLoaded;
inline bool& HelpShowing = Global.HelpShowing;
inline std::string (&HelpTopics)[HelpTopicCount + 1] = Global.Tables.Topics;
inline int (&HelpTopicStart)[HelpTopicCount + 2] = Global.Tables.TopicStart;
inline std::string (&HelpLines)[MaxHelpLines + 1] = Global.Tables.Lines;

}  // namespace help
