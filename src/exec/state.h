// Every mutable global of the subsystem in one struct, so that a new process or a
// test starts them all afresh with one assignment (exec::Global = {}); the names
// the code uses refer to its members.
#pragma once
#include <string>

#include "exec/batch.h"
#include "exec/restart.h"
#include "exec/substitute.h"

namespace exec {

struct Globals {
  // The DOS path of the command batch of an exit-mode run, set once it is written
  // whole: ExitProgram hands the process over to it. Empty otherwise.
  std::string BatchToRun;
  std::string SessionTag;  // "" = the plain names
  std::string SessionSecret;  // "" = any restart file is taken
  // Sh dialect: the host directory the session's commands run in, where its first
  // start was ("" = wherever the program stands).
  std::string SessionDir;
  std::string Parameters[11];  // 0..9 used
  std::string Variables[11];  // 0..9 used
  // Which variables hold text from outside the menu (assigned from a parameter, a
  // directory macro, an environment value or another such variable): the sh dialect
  // inserts those as data, like %0. Of those, the literal ones hold no typed text:
  // their wildcards are data too.
  bool VariableTyped[11] = {};
  bool VariableLiteral[11] = {};
  std::string ParameterLine;  // %#
  std::string DirCache;
  std::string DriveCache;
  // The menu of a login (a login shell or --login): the system menu only behind a
  // system password, every run written to the system log.
  bool LoginMode = false;
  std::string RunLabel;  // what the next run is called in the log (NameNextRun)
};
inline Globals Global;

inline std::string& BatchToRun = Global.BatchToRun;
inline std::string& SessionTag = Global.SessionTag;
inline std::string& SessionSecret = Global.SessionSecret;
inline std::string& SessionDir = Global.SessionDir;
inline std::string (&Parameters)[11] = Global.Parameters;
inline std::string (&Variables)[11] = Global.Variables;
inline bool (&VariableTyped)[11] = Global.VariableTyped;
inline bool (&VariableLiteral)[11] = Global.VariableLiteral;
inline std::string& ParameterLine = Global.ParameterLine;
inline std::string& DirCache = Global.DirCache;
inline std::string& DriveCache = Global.DriveCache;
inline bool& LoginMode = Global.LoginMode;
inline std::string& RunLabel = Global.RunLabel;

// The session is a login's menu: runs are logged and each batch ends the login.
inline void EnterLoginMode() { Global.LoginMode = true; }

}  // namespace exec
