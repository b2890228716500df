// What the POSIX file services share inside the platform layer: the drive table
// as the host sees it and the resolution of DOS paths against it (drives.cc).
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/dosstatus.h"
#include "platform/drivetable.h"

namespace platform::drivetable {

using namespace dosstatus;

inline constexpr int64_t ReadLimit = 64LL * 1024 * 1024;  // bigger files are refused


// The drive whose directory is the longest prefix of a host path, and the host
// names below it.
bool LocateHost(const std::string& hostPath, char& letter, Names& names);
int ErrnoToDos(int e);
// The running program's file as a host path, "" when unknown.
std::string SelfExe();

// What DOS calls a read-only file: one its owner may not write.
inline bool ReadOnly(const struct stat& st) { return !(st.st_mode & S_IWUSR); }


}  // namespace platform::drivetable
