/*
 * Maps a DOS status code to a fixed English text through one switch, falling back to the number
 * itself for a code that has no text.
 */
#include "platform/dosstatus.h"

#include <string>

namespace platform {

using namespace dosstatus;

std::string StatusReason(int status) {
  // Fixed texts, not the system's: the words must not change with the locale.
  switch (status) {
    case Ok: return "Success";
    // A missing file and a missing directory read the same, so a caller that must tell them apart
    // needs the code.
    case FileNotFound:
    case PathNotFound: return "No such file or directory";
    case TooManyOpenFiles: return "Too many open files";
    case AccessDenied: return "Permission denied";
    case NotEnoughMemory: return "Not enough memory";
    case InvalidDrive: return "No such drive";
    case NoMoreFiles: return "No more files";
    case WriteProtected: return "Read-only file system";
    case WriteFault: return "Input/output error";
    case DiskFull: return "No space left on device";
    case StatusLocked: return "Locked by another save";
    case StatusStaleName: return "Stale file handle";
    default: return "Error " + std::to_string(status);
  }
}

}  // namespace platform
