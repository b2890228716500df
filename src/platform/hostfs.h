// What the POSIX file services (drives.cc, dosfind.cc, dosfiles.cc) share beside
// the drive table.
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

// The DOS status of an errno value.
int ErrnoToDos(int e);

// What DOS calls a read-only file: one its owner may not write.
inline bool ReadOnly(const struct stat& st) { return !(st.st_mode & S_IWUSR); }

}  // namespace platform::drivetable
