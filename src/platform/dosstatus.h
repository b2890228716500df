// The DOS error codes the file services of both backends return (dos.h), by name.
#pragma once
#include "platform/dosfiles.h"

namespace platform::dosstatus {

inline constexpr int Ok = 0;
inline constexpr int FileNotFound = 2;
inline constexpr int PathNotFound = 3;
inline constexpr int TooManyOpenFiles = 4;
inline constexpr int AccessDenied = 5;
inline constexpr int NotEnoughMemory = 8;
inline constexpr int InvalidDrive = 15;
inline constexpr int NoMoreFiles = 18;
inline constexpr int WriteProtected = StatusWriteProtected;
inline constexpr int WriteFault = 29;
inline constexpr int DiskFull = StatusDiskFull;

}  // namespace platform::dosstatus
