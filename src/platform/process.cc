#include "platform/process.h"

#include <cstdlib>

#include "common/cp437.h"
#include "common/text.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/headless.h"

namespace platform {

namespace {
std::vector<std::string> Args;
std::string Name;
}

void SetCommandLine(int argc, char** argv) {
  Args.clear();
  Name = argc > 0 && argv[0] ? argv[0] : "";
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
  const char* v = std::getenv(common::Cp437ToUtf8(name).c_str());
  if (!v && name == "COMSPEC") return "/bin/sh";
  if (!v) return {};
  std::string value = v;
  if (name == "PATH") {
    // Asked on every run (OnPath): the mapping is kept until PATH or the drives change.
    static std::string cachedValue, cachedList;
    static unsigned cachedDrives = ~0u;
    if (value == cachedValue && cachedDrives == DriveTableVersion()) return cachedList;
    // A DOS list: ";" between DOS paths of mapped drives; the rest is dropped.
    std::string list;
    size_t start = 0;
    while (start <= value.size()) {
      size_t end = value.find(':', start);
      if (end == std::string::npos) end = value.size();
      std::string dos;
      // A directory whose name holds ";" cannot stand in the list: it would read
      // as two entries.
      if (end > start && DosPathOf(value.substr(start, end - start), dos) &&
          dos.find(';') == std::string::npos) {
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
  if (name == "COMSPEC" && value.empty()) return "/bin/sh";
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

}  // namespace platform
