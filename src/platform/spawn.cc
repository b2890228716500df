// Running the command processor on the command batch: as a child that gets the
// terminal for a while (shell mode), or in place of the program (exit mode).
#include <errno.h>
#include <limits.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "common/cp437.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/process.h"
#include "platform/tty.h"

namespace platform {

namespace {

std::string HostCommandProcessor() {
  const char* comspec = std::getenv("COMSPEC");
  if (comspec && *comspec) return comspec;
  return "/bin/sh";
}

// The processor's argument vector for a batch file (host texts); false when the
// file lies outside every drive.
bool ProcessorArguments(const std::string& batchPath, bool dosDialect,
                        std::vector<std::string>& argv) {
  std::string host;
  if (HostPath(batchPath, host) != 0) return false;
  argv.clear();
  argv.push_back(HostCommandProcessor());
  if (dosDialect) argv.push_back("/C");
  argv.push_back(host);
  return true;
}

std::vector<char*> PointersOf(std::vector<std::string>& argv) {
  std::vector<char*> pointers;
  for (auto& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The child starts from the default signal state, whatever the program set up.
void ResetSignalsForChild() {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  for (int sig : {SIGINT, SIGQUIT, SIGTSTP, SIGTERM, SIGHUP, SIGWINCH, SIGPIPE})
    sigaction(sig, &dfl, nullptr);
}

}  // namespace

std::vector<ProcessCall>& HeadlessProcessCalls() {
  static std::vector<ProcessCall> calls;
  return calls;
}

std::string CommandProcessor() { return common::Utf8ToCp437(HostCommandProcessor()); }

std::string DefaultCallerBatch() {
  std::string exe = headless::ProgramFileOverride();
  if (exe.empty()) {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) exe.assign(buf, static_cast<size_t>(n));
  }
  if (exe.empty()) return "MENU.BAT";
  return common::Utf8ToCp437(exe);
}

std::string HostPathText(const std::string& dosPath) {
  std::string host;
  if (HostPath(dosPath, host) != 0) return {};
  return common::Utf8ToCp437(host);
}

std::string TakeBufferedKeys() {
  if (headless::Enabled()) return {};
  std::string keys, key;
  while (tty::TakeKey(tty::Keys, key)) keys += key;
  return keys;
}

int RunCommandProcessor(const std::string& batchPath, bool dosDialect) {
  std::vector<std::string> argv;
  if (!ProcessorArguments(batchPath, dosDialect, argv)) return -1;
  if (headless::Enabled()) {
    HeadlessProcessCalls().push_back(ProcessCall{argv, false});
    return 0;
  }
  std::vector<char*> pointers = PointersOf(argv);
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    ResetSignalsForChild();
    execvp(pointers[0], pointers.data());
    _exit(127);
  }
  int status = 0;
  for (;;) {
    pid_t done = waitpid(pid, &status, 0);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

bool ReplaceWithCommandProcessor(const std::string& batchPath, bool dosDialect,
                                 std::string& error) {
  std::vector<std::string> argv;
  if (!ProcessorArguments(batchPath, dosDialect, argv)) {
    error = "Quadrant cannot find its batch file " + batchPath;
    return false;
  }
  if (headless::Enabled()) {
    HeadlessProcessCalls().push_back(ProcessCall{argv, true});
    EndProcess(0);
  }
  std::vector<char*> pointers = PointersOf(argv);
  StopConsole();
  ResetSignalsForChild();
  execvp(pointers[0], pointers.data());
  error = common::Utf8ToCp437("Quadrant cannot start " + argv[0] + ": " + std::strerror(errno));
  return false;
}

}  // namespace platform
