// The parts of the process calls that are the same on every host: the command
// tail, the DOS form of PATH, random digits and the keys left unread.
#include "platform/hostprocess.h"

#include "common/cp437.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/login.h"
#include "platform/process.h"
#include "platform/tty.h"

namespace platform {

namespace {
std::vector<std::string> Args;
std::string Name;
}  // namespace

void SetArguments(std::string name, std::vector<std::string> args) {
  Name = std::move(name);
  Args = std::move(args);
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

std::string DosPathList(const std::string& value, char separator, bool unquote) {
  static std::string cachedValue, cachedList;
  static unsigned cachedDrives = ~0u;
  if (value == cachedValue && cachedDrives == DriveTableVersion()) return cachedList;
  std::string list;
  size_t start = 0;
  while (start <= value.size()) {
    size_t end = value.find(separator, start);
    if (end == std::string::npos) end = value.size();
    std::string entry = value.substr(start, end - start);
    if (unquote && entry.size() >= 2 && entry.front() == '"' && entry.back() == '"')
      entry = entry.substr(1, entry.size() - 2);
    std::string dos;
    // A directory whose name holds ";" cannot stand in the list: it would read
    // as two entries.
    if (!entry.empty() && DosPathOf(entry, dos) && dos.find(';') == std::string::npos) {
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

std::string RandomHex(int digits) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  unsigned char bytes[64];
  while (static_cast<int>(out.size()) < digits) {
    if (!SystemRandom(bytes, sizeof bytes)) {
      // No random source: time and process id still part two sessions.
      unsigned long long mix = static_cast<unsigned long long>(ProcessId()) *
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

std::string TakeBufferedKeys() {
  if (headless::Enabled()) return {};
  std::string keys, key;
  while (tty::TakeKey(tty::Keys, key)) keys += key;
  return keys;
}

std::vector<std::string>& HeadlessLogLines() {
  static std::vector<std::string> lines;
  return lines;
}

void LogLine(const std::string& line) {
  if (headless::Enabled()) {
    HeadlessLogLines().push_back(line);
    return;
  }
  SystemLogLine(line);
}

}  // namespace platform
