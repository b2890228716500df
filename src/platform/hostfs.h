// What the POSIX file services share inside the platform layer: the drive table
// as the host sees it and the resolution of DOS paths against it (drives.cc).
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/dosstatus.h"

namespace platform::hostfs {

using Names = std::vector<std::string>;

using namespace dosstatus;

inline constexpr int64_t ReadLimit = 64LL * 1024 * 1024;  // bigger files are refused

struct Resolved {
  char letter = 0;
  std::string root;      // the drive's host directory
  Names names;           // host names below it
  bool lastExists = true;
  bool trailingSeparator = false;
  std::string lastDos;   // the last component as the program wrote it
};

// Resolves a DOS path against the drive table. 0 with every component found;
// 2 when only the last one is missing (its lower-case name is then in names);
// 3 when a directory on the way is missing; 15 for an unmapped drive.
int Resolve(const std::string& dosPathIn, Resolved& r);
// The drive whose directory is the longest prefix of a host path, and the host
// names below it.
bool LocateHost(const std::string& hostPath, char& letter, Names& names);
std::string JoinHost(const std::string& root, const Names& names, size_t count);
std::string JoinHost(const std::string& root, const Names& names);
// The name as DOS shows it: CP437, upper case.
std::string DosName(const std::string& hostName);
bool IsDirectory(const std::string& host);
int ErrnoToDos(int e);
// 1..26 for A..Z, 0 for anything else.
int DriveIndex(char letter);
// The running program's file as a host path, "" when unknown.
std::string SelfExe();
void EnsureDrives();

// What DOS calls a read-only file: one its owner may not write.
inline bool ReadOnly(const struct stat& st) { return !(st.st_mode & S_IWUSR); }


}  // namespace platform::hostfs
