// The program's own process: command line, environment, ending.
#pragma once
#include <string>
#include <vector>

namespace platform {

// Keeps argv for CommandTail (called once by main).
void SetCommandLine(int argc, char** argv);
// The command words joined by one blank each, converted to CP437 (the DOS tail).
std::string CommandTail();
// argv[0] as given, host text.
const std::string& ProgramName();

// Environment as the program sees it, in CP437: PATH as a DOS list, HOME as a DOS
// path. Name compared as given (callers upper-case it). Empty when unset.
std::string GetEnv(const std::string& name);

// Ends the process with the terminal restored. The headless platform throws
// headless::ProcessEnded instead, so tests can catch it.
[[noreturn]] void EndProcess(int status);

// ---- Processes of this host ----

// This host's name (CP437), "" when unknown.
std::string HostName();
// The program's own process id.
int ProcessId();
// What /proc tells of a process: its state letter (T stopped, Z ended), parent,
// process group and start stamp (below); false where it cannot be read. Safe in
// a signal handler.
struct ProcessInfo {
  char state = 0;
  int parent = 0, group = 0;
  char stamp[24] = {};
};
bool ReadProcessInfo(int pid, ProcessInfo& info);
// When a process started, as a word ("" where the system cannot tell): with the
// id it names one process, even after the id is used again.
std::string ProcessStamp(int pid);
// False only when the process is surely gone: no process has the id, it has ended
// (a zombie), or the one that has it now started at another time than stamp says
// (stamp "": unknown).
bool ProcessAlive(int pid, const std::string& stamp);

// ---- Running the command processor (spawn.cc) ----

// The command processor: the host COMSPEC when set, else /bin/sh (CP437).
std::string CommandProcessor();
// The running program's own file as a host path (CP437), the caller that the
// command batch starts again; "MENU.BAT" when it cannot be found.
std::string DefaultCallerBatch();
// The same path byte for byte as the host has it ("" when it cannot be found): a
// name CP437 lacks would not survive the trip through DefaultCallerBatch.
std::string ProgramHostFile();
// digits random hexadecimal digits (upper case) from the system's random source.
std::string RandomHex(int digits);
// Removes a variable from the environment the program and its children get.
void UnsetEnv(const std::string& name);
// A line of a DOS-dialect batch as the command processor reads it: CP437 as it
// stands on POSIX (COMMAND.COM), the console's code page on Windows (cmd.exe).
std::string DosBatchText(const std::string& cp437);
// Keys the terminal backend has already read and decoded but nobody has taken:
// they would be lost when the program replaces itself.
std::string TakeBufferedKeys();

// False, with the reason (CP437), when the command processor cannot be started:
// not found, not executable. The headless platform answers true unless a test
// asks for the real check (headless::CheckCommandProcessor).
bool CanRunCommandProcessor(std::string& reason);
// Runs the command processor on the batch file (a DOS path) as a child with the
// terminal handed over, and waits. The child runs in a process group of its own
// that has the terminal: Ctrl-C and Ctrl-Z reach it, never the program; a child
// that is stopped is continued at once. A hang-up or an end request while it runs
// hangs up the child's group and ends the program the orderly way.
// The status of the child, or -1 when it could not be started (error says why).
// The DOS dialect's processors get "/C" before the file.
int RunCommandProcessor(const std::string& batchPath, bool dosDialect, std::string& error);
// Restores the terminal and replaces the process by the command processor on the
// batch file. A watcher process stays behind, out of the terminal's way: should
// the shell be ended by a signal, it hangs up the run's process group, so that no
// command of the run is left running. Returns only when that is impossible (false, with the reason); the
// headless platform records the call and ends as EndProcess(0) does.
bool ReplaceWithCommandProcessor(const std::string& batchPath, bool dosDialect,
                                 std::string& error);

// Sends away the watcher the last exit-mode run's shell left to this process
// (see ReplaceWithCommandProcessor); called once at start. The watcher is reaped
// later, by ReapEndedWatcher: at once with wait, else only when it has ended.
void EndWatcher();
void ReapEndedWatcher(bool wait);

// What the headless platform was asked to start, in order (host text): the
// processor's argument vector, and whether the program was to be replaced.
struct ProcessCall {
  std::vector<std::string> argv;
  bool replacing = false;
};
std::vector<ProcessCall>& HeadlessProcessCalls();

}  // namespace platform
