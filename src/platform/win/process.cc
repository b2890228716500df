// The program's own process on Windows: the wide command line and environment,
// and running the command processor. Exit mode is the DOS way: the program ends
// and the calling batch (MENU.BAT) runs the command batch, whose last line starts
// MENU.BAT again; the program tells MENU.BAT what to run through a hand-over batch
// named in QUADRANT_HANDOVER.
#include "platform/win/system.h"

#include <bcrypt.h>
#include <shellapi.h>

#include <cstdlib>

#include "common/cp437.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/hostprocess.h"
#include "platform/process.h"
#include "platform/tty.h"
#include "platform/win/wintext.h"

namespace platform {

namespace {

std::string EnvUtf8(const std::wstring& name, bool& set) {
  const wchar_t* v = _wgetenv(name.c_str());
  set = v != nullptr;
  return v ? win::Utf8(v) : std::string();
}

std::string HostCommandProcessor() {
  bool set = false;
  std::string comspec = EnvUtf8(L"COMSPEC", set);
  return comspec.empty() ? "cmd.exe" : comspec;
}

// The processor's file: a name without a directory is looked for as the system
// looks for a program.
bool FindProcessor(std::string& found, DWORD& error) {
  std::wstring name = win::Wide(HostCommandProcessor());
  wchar_t buffer[MAX_PATH * 4];
  DWORD n = SearchPathW(nullptr, name.c_str(), L".exe", MAX_PATH * 4, buffer, nullptr);
  if (n == 0 || n >= MAX_PATH * 4) {
    error = GetLastError();
    return false;
  }
  DWORD a = GetFileAttributesW(buffer);
  if (a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_DIRECTORY)) {
    error = a == INVALID_FILE_ATTRIBUTES ? GetLastError() : ERROR_DIRECTORY;
    return false;
  }
  found = win::Utf8(buffer);
  return true;
}

// UTF-8 text in the console's code page, as cmd reads a batch file.
std::string ConsoleCodePage(const std::string& utf8) {
  std::wstring wide = win::Wide(utf8);
  UINT cp = GetConsoleOutputCP();
  if (cp == 0) cp = GetOEMCP();
  int n = WideCharToMultiByte(cp, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(cp, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr,
                      nullptr);
  return out;
}

// A host path for the hand-over batch: "%" doubled (cmd expands it even inside
// quotes).
std::string ForBatch(const std::string& utf8) {
  std::string doubled;
  for (char c : utf8) {
    doubled += c;
    if (c == '%') doubled += '%';
  }
  return ConsoleCodePage(doubled);
}

std::string CurrentHostDir() {
  DWORD n = GetCurrentDirectoryW(0, nullptr);
  std::wstring buf(n, L'\0');
  n = GetCurrentDirectoryW(n, buf.data());
  buf.resize(n);
  return win::Utf8(buf);
}

bool WriteHandOver(const std::string& path, const std::string& bytes) {
  HANDLE h = CreateFileW(win::Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD wrote = 0;
  bool ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr) &&
            wrote == bytes.size();
  return CloseHandle(h) && ok;
}

// The command line that runs a batch through the processor: cmd takes the text
// after /C whole and drops its outer quotes.
std::wstring ProcessorLine(const std::string& processor, const std::string& batchHost) {
  return win::Wide("\"" + processor + "\" /C \"\"" + batchHost + "\"\"");
}

}  // namespace

void SetCommandLine(int argc, char** argv) {
  std::vector<std::string> args;
  std::string name = argc > 0 && argv[0] ? argv[0] : "";
  // The program's own arguments come from the wide command line, where no code
  // page can lose a character (argv has them in the ANSI code page); a test's list
  // is UTF-8 already.
  if (!headless::Enabled()) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide) {
      if (count > 0) name = win::Utf8(wide[0]);
      for (int i = 1; i < count; ++i) args.push_back(win::Utf8(wide[i]));
      LocalFree(wide);
      SetArguments(std::move(name), std::move(args));
      return;
    }
  }
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  SetArguments(std::move(name), std::move(args));
}


std::string GetEnv(const std::string& name) {
  bool set = false;
  std::string value = EnvUtf8(win::Wide(common::Cp437ToUtf8(name)), set);
  if (name == "COMSPEC") return common::Utf8ToCp437(value.empty() ? "cmd.exe" : value);
  if (!set) return {};
  // A DOS list of the directories on mapped drives; cmd allows an entry in quotes.
  if (name == "PATH") return DosPathList(value, ';', true);
  if (name == "HOME") {
    std::string dos;
    return DosPathOf(value, dos) ? dos : std::string();
  }
  return common::Utf8ToCp437(value);
}

std::string HostName() {
  wchar_t name[256];
  DWORD size = 256;
  if (!GetComputerNameExW(ComputerNameDnsHostname, name, &size)) return {};
  std::string text = common::Utf8ToCp437(win::Utf8(std::wstring(name, size)));
  for (char& c : text)
    if (static_cast<unsigned char>(c) <= ' ') c = '_';  // one word
  return text;
}

int ProcessId() { return static_cast<int>(GetCurrentProcessId()); }

std::string ProcessStamp(int pid) {
  HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (!h) return {};
  FILETIME created, ended, kernel, user;
  const bool ok = GetProcessTimes(h, &created, &ended, &kernel, &user);
  CloseHandle(h);
  if (!ok) return {};
  return std::to_string((uint64_t(created.dwHighDateTime) << 32) | created.dwLowDateTime);
}

bool ProcessAlive(int pid, const std::string& stamp) {
  if (pid <= 0) return false;
  HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE,
                         static_cast<DWORD>(pid));
  // No process has the id; any other refusal (another user's) cannot tell: alive.
  if (!h) return GetLastError() != ERROR_INVALID_PARAMETER;
  const bool ended = WaitForSingleObject(h, 0) == WAIT_OBJECT_0;
  CloseHandle(h);
  if (ended) return false;
  return stamp.empty() || stamp == ProcessStamp(pid);
}

// No watcher on Windows: an exit-mode run ends the program and MENU.BAT runs the batch.
void EndWatcher() {}

void ReapEndedWatcher(bool) {}

void EndProcess(int status) {
  if (headless::Enabled()) throw headless::ProcessEnded{status};
  StopConsole();
  std::exit(status);
}

std::vector<ProcessCall>& HeadlessProcessCalls() {
  static std::vector<ProcessCall> calls;
  return calls;
}

std::string CommandProcessor() { return common::Utf8ToCp437(HostCommandProcessor()); }

std::string DefaultCallerBatch() {
  std::string exe = ProgramHostFile();
  size_t slash = exe.rfind('\\');
  if (slash == std::string::npos) return "MENU.BAT";
  // MENU.BAT beside the program, as a command cmd reads: quoted where the path
  // holds a blank or a character cmd would act on.
  std::string caller = common::Utf8ToCp437(exe.substr(0, slash + 1) + "MENU.BAT");
  if (caller.find_first_of(" &()[]{}^=;!'+,`~%") == std::string::npos) return caller;
  std::string quoted = "\"";
  for (char c : caller) {
    quoted += c;
    if (c == '%') quoted += '%';
  }
  return quoted + "\"";
}

std::string ProgramHostFile() {
  std::string exe = headless::ProgramFileOverride();
  if (!exe.empty()) return exe;
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) {
      buffer.resize(n);
      return win::Utf8(buffer);
    }
    buffer.resize(buffer.size() * 2);
  }
}

bool SystemRandom(unsigned char* bytes, size_t count) {
  return BCryptGenRandom(nullptr, bytes, static_cast<ULONG>(count),
                         BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0;
}

void UnsetEnv(const std::string& name) {
  std::wstring wide = win::Wide(common::Cp437ToUtf8(name));
  _wputenv_s(wide.c_str(), L"");
  SetEnvironmentVariableW(wide.c_str(), nullptr);
}

std::string DosBatchText(const std::string& cp437) {
  return ConsoleCodePage(common::Cp437ToUtf8(cp437));
}

bool CanRunCommandProcessor(std::string& reason) {
  if (headless::Enabled() && !headless::CheckCommandProcessor) return true;
  std::string found;
  DWORD error = 0;
  if (FindProcessor(found, error)) return true;
  reason = win::ErrorText(error);
  return false;
}

int RunCommandProcessor(const std::string& batchPath, bool dosDialect, std::string& error) {
  std::string host;
  if (HostPath(batchPath, host) != 0) {
    error = "no drive holds " + batchPath;
    return -1;
  }
  const std::string processor = HostCommandProcessor();
  if (headless::Enabled()) {
    std::vector<std::string> argv{processor};
    if (dosDialect) argv.push_back("/C");
    argv.push_back(host);
    HeadlessProcessCalls().push_back(ProcessCall{argv, false});
    return 0;
  }
  std::string found;
  DWORD code = 0;
  if (!FindProcessor(found, code)) {
    error = win::ErrorText(code);
    return -1;
  }
  std::wstring line = ProcessorLine(processor, host);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(win::Wide(found).c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                      nullptr, &si, &pi)) {
    error = win::ErrorText(GetLastError());
    return -1;
  }
  CloseHandle(pi.hThread);
  // Ctrl-C reaches the child through the console; the program ignores it meanwhile.
  // A closed window ends the child by itself and the program the orderly way.
  HANDLE waits[2] = {pi.hProcess, static_cast<HANDLE>(win::EndEvent())};
  WaitForMultipleObjects(waits[1] ? 2 : 1, waits, FALSE, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(pi.hProcess, &status);
  CloseHandle(pi.hProcess);
  if (tty::EndPending()) tty::HandleSignals();  // the window was closed meanwhile
  return static_cast<int>(status);
}

bool ReplaceWithCommandProcessor(const std::string& batchPath, bool dosDialect,
                                 std::string& error) {
  std::string host;
  if (HostPath(batchPath, host) != 0) {
    error = "Quadrant cannot find its batch file " + batchPath;
    return false;
  }
  if (headless::Enabled()) {
    std::vector<std::string> argv{HostCommandProcessor()};
    if (dosDialect) argv.push_back("/C");
    argv.push_back(host);
    HeadlessProcessCalls().push_back(ProcessCall{argv, true});
    EndProcess(0);
  }
  StopConsole();
  bool set = false;
  const std::string handOver = EnvUtf8(L"QUADRANT_HANDOVER", set);
  if (!handOver.empty()) {
    // The calling batch runs this once the program has ended: from the directory
    // the program leaves (as DOS leaves it), the command batch.
    std::string bytes = "@ECHO OFF\r\nCD /D \"" + ForBatch(CurrentHostDir()) + "\"\r\n\"" +
                        ForBatch(host) + "\"\r\n";
    if (WriteHandOver(handOver, bytes)) std::exit(0);
    error = "Quadrant cannot write " + common::Utf8ToCp437(handOver) + ": " +
            win::ErrorText(GetLastError());
    return false;
  }
  // Not started by the calling batch: the command batch runs as a child, and its
  // last line starts the calling batch, which takes over from there.
  int status = RunCommandProcessor(batchPath, dosDialect, error);
  if (status < 0) return false;
  std::exit(status);
}

}  // namespace platform
