// QUADRANT_DRIVES as InitDrives reads it. A drive is mapped exactly when an item
// "X=dir" names it (the last such item wins), to the absolute, folded form of its
// directory, a relative one taken from the directory the program started in; the
// current drive is a mapped one whenever any is; and for a directory that exists,
// the DOS path of its drive root leads back to it.
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzzsupport.h"
#include "platform/dos.h"

namespace {

std::string Start;

std::string Folded(const std::string& path) {
  std::string full = !path.empty() && path[0] == '/' ? path : Start + "/" + path;
  std::vector<std::string> parts;
  for (const auto& part : fuzzsupport::Split(full, '/')) {
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
  }
  std::string out;
  for (const auto& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

int Index(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return c >= 'A' && c <= 'Z' ? c - 'A' + 1 : 0;
}

// The real path of a directory; empty for anything else (a drive may name a file).
std::string RealDir(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  char buf[PATH_MAX];
  return realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (Start.empty()) Start = fuzzsupport::TempDir("fuzz_drives");
  FUZZ_REQUIRE(chdir(Start.c_str()) == 0);
  const std::string table = fuzzsupport::EnvText(fuzzsupport::Bytes(data, size));
  if (table.empty()) return 0;  // the default table depends on the machine
  fuzzsupport::SetEnv("QUADRANT_DRIVES", table);
  platform::InitDrives();
  fuzzsupport::ClearEnv("QUADRANT_DRIVES");

  std::string expected[27];
  for (const auto& item : fuzzsupport::Split(table, ','))
    if (item.size() >= 3 && item[1] == '=' && Index(item[0]))
      expected[Index(item[0])] = item.substr(2);
  bool any = false;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string& want = expected[letter - 'A' + 1];
    const std::string got = platform::DriveHostDir(letter);
    FUZZ_REQUIRE(want.empty() == got.empty());
    if (want.empty()) continue;
    any = true;
    FUZZ_REQUIRE(got == Folded(want));
    // The drive root's DOS path names a drive that leads to the same directory.
    std::string real = RealDir(got);
    if (real.empty()) continue;
    std::string dos, host;
    FUZZ_REQUIRE(platform::DosPathOf(got, dos));
    FUZZ_REQUIRE(platform::HostPath(dos, host) == 0 && RealDir(host) == real);
  }
  char current = platform::GetCurrentDrive();
  FUZZ_REQUIRE(!any || !platform::DriveHostDir(current).empty());
  return 0;
}
