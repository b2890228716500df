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
#include "platform/process.h"
#include "platform/tty.h"
#include "platform/win/wintext.h"

namespace platform {

namespace {

std::vector<std::string> Args;  // UTF-8
std::string Name;               // argv[0], UTF-8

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
  Args.clear();
  Name = argc > 0 && argv[0] ? argv[0] : "";
  // The program's own arguments come from the wide command line, where no code
  // page can lose a character (argv has them in the ANSI code page); a test's list
  // is UTF-8 already.
  if (!headless::Enabled()) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide) {
      if (count > 0) Name = win::Utf8(wide[0]);
      for (int i = 1; i < count; ++i) Args.push_back(win::Utf8(wide[i]));
      LocalFree(wide);
      return;
    }
  }
  for (int i = 1; i < argc; ++i) Args.emplace_back(argv[i]);
}

const std::string& ProgramName() { return Name; }

std::string CommandTail() {
  std::string tail;
  for (size_t i = 0; i < Args.size(); ++i) {
    if (i) tail += ' ';
    tail += common::Utf8ToCp437(Args[i]);
  }
  return tail;
}

std::string GetEnv(const std::string& name) {
  bool set = false;
  std::string value = EnvUtf8(win::Wide(common::Cp437ToUtf8(name)), set);
  if (name == "COMSPEC") return common::Utf8ToCp437(value.empty() ? "cmd.exe" : value);
  if (!set) return {};
  if (name == "PATH") {
    static std::string cachedValue, cachedList;
    static unsigned cachedDrives = ~0u;
    if (value == cachedValue && cachedDrives == DriveTableVersion()) return cachedList;
    std::string list;
    size_t start = 0;
    while (start <= value.size()) {
      size_t end = value.find(';', start);
      if (end == std::string::npos) end = value.size();
      std::string entry = value.substr(start, end - start);
      if (entry.size() >= 2 && entry.front() == '"' && entry.back() == '"')
        entry = entry.substr(1, entry.size() - 2);
      std::string dos;
      if (!entry.empty() && DosPathOf(entry, dos)) {
        if (!list.empty()) list += ';';
        list += dos;
      }
      start = end + 1;
    }
    cachedValue = value;
    cachedDrives = DriveTableVersion();
    cachedList = list;
    return list;
  }
  if (name == "HOME") {
    std::string dos;
    return DosPathOf(value, dos) ? dos : std::string();
  }
  return common::Utf8ToCp437(value);
}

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

std::string RandomHex(int digits) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  unsigned char bytes[64];
  while (static_cast<int>(out.size()) < digits) {
    if (BCryptGenRandom(nullptr, bytes, sizeof bytes, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) {
      // No random source: time and process id still part two sessions.
      unsigned long long mix = static_cast<unsigned long long>(GetCurrentProcessId()) *
                                   0x9E3779B97F4A7C15ull ^
                               static_cast<unsigned long long>(tty::NowMs());
      for (size_t i = 0; i < sizeof bytes; ++i) {
        mix = mix * 6364136223846793005ull + 1442695040888963407ull;
        bytes[i] = static_cast<unsigned char>(mix >> 33);
      }
    }
    for (size_t i = 0; i < sizeof bytes && static_cast<int>(out.size()) < digits; ++i)
      out += hex[bytes[i] & 15];
  }
  return out;
}

void UnsetEnv(const std::string& name) {
  std::wstring wide = win::Wide(common::Cp437ToUtf8(name));
  _wputenv_s(wide.c_str(), L"");
  SetEnvironmentVariableW(wide.c_str(), nullptr);
}

std::string DosBatchText(const std::string& cp437) {
  return ConsoleCodePage(common::Cp437ToUtf8(cp437));
}

std::string TakeBufferedKeys() {
  if (headless::Enabled()) return {};
  std::string keys, key;
  while (tty::TakeKey(tty::Keys, key)) keys += key;
  return keys;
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
