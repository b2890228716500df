// PATH converted to a DOS list. Every entry of the list is a DOS path on a
// mapped drive; no host entry becomes more than one DOS entry; an existing
// directory on the list leads back to itself and is found on the path; and the
// remembered list is the one a fresh conversion gives.
//
// Input: byte 0 chooses the drive table (bit 0: "Z:" maps "/" too); the rest is
// PATH, where an entry starting with "@" stands for a directory below the drive
// C: of this run, created (in lower case) for the run when its name allows.
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/text.h"
#include "files/fileutil.h"
#include "fuzzsupport.h"
#include "platform/dos.h"
#include "platform/process.h"

namespace {

std::string Root;

std::string Real(const std::string& path) {
  char buf[PATH_MAX];
  return realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (Root.empty()) Root = fuzzsupport::TempDir("fuzz_pathlist");
  if (size < 1) return 0;
  const bool rootDrive = data[0] & 1;
  const std::string drive = Root + "/c";
  std::error_code ignored;
  std::filesystem::remove_all(drive, ignored);
  mkdir(drive.c_str(), 0700);

  std::vector<std::string> hostEntries;
  std::string path;
  for (auto entry :
       fuzzsupport::Split(fuzzsupport::EnvText(fuzzsupport::Bytes(data + 1, size - 1)), ':')) {
    if (!entry.empty() && entry[0] == '@') {
      // Lower case only: two names that differ in case alone are one DOS name.
      entry = drive + "/" + common::LCase(entry.substr(1));
      if (entry.size() < 1024) std::filesystem::create_directories(entry, ignored);
    }
    if (!path.empty() || !hostEntries.empty()) path += ':';
    path += entry;
    hostEntries.push_back(entry);
  }
  platform::ClearDrives();
  platform::SetDrive('C', drive);
  if (rootDrive) platform::SetDrive('Z', "/");
  platform::SelectDrive('C');
  fuzzsupport::SetEnv("PATH", path);

  const std::string list = platform::GetEnv("PATH");
  FUZZ_REQUIRE(platform::GetEnv("PATH") == list);
  size_t entries = 0;
  if (!list.empty()) {
    for (const auto& dos : fuzzsupport::Split(list, ';')) {
      ++entries;
      FUZZ_REQUIRE(dos.size() >= 3 && dos[1] == ':' && dos[2] == '\\');
      FUZZ_REQUIRE(!platform::DriveHostDir(dos[0]).empty());
    }
  }
  size_t nonEmpty = 0;
  for (const auto& e : hostEntries) nonEmpty += !e.empty();
  FUZZ_REQUIRE(entries <= nonEmpty);

  // Existing directories: back to the same directory, and on the path. DOS names
  // cannot name a host name that holds "\\" or a character CP437 lacks ("?"):
  // those are not followed back.
  // Two host names that give one DOS name (an invalid UTF-8 byte and the character
  // CP437 holds at that code, say) are one DOS path: only one of them leads back.
  std::map<std::string, std::set<std::string>> hostsOfDos;
  for (const auto& e : hostEntries) {
    std::string real = Real(e), dos;
    if (!real.empty() && platform::DosPathOf(e, dos)) hostsOfDos[dos].insert(real);
  }
  for (const auto& e : hostEntries) {
    std::string real = Real(e);
    std::string dos, host;
    if (real.empty() || !std::filesystem::is_directory(real, ignored)) continue;
    if (!platform::DosPathOf(e, dos) || dos.find(';') != std::string::npos) continue;
    if (hostsOfDos[dos].size() > 1) continue;
    if (real.find('\\') != std::string::npos || dos.find_first_of("?*") != std::string::npos)
      continue;
    FUZZ_REQUIRE(platform::HostPath(dos, host) == 0);
    FUZZ_REQUIRE(Real(host) == real);
    // As DOS does it, only the first place the text occurs counts.
    const std::string upper = common::UCase(list) + ";";
    size_t first = upper.find(dos);
    if (first == 0 || (first != std::string::npos && upper[first - 1] == ';'))
      FUZZ_REQUIRE(files::OnPath(dos + "\\") == (upper[first + dos.size()] == ';'));
  }

  // A change of the drive table is seen: the list is made again, the same.
  platform::SetDrive('Y', Root);
  platform::SetDrive('Y', "");
  FUZZ_REQUIRE(platform::GetEnv("PATH") == list);
  fuzzsupport::SetEnv("PATH", "/usr/bin:/bin");
  return 0;
}
