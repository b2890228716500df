// The one writer of menu files and the keys file.
#pragma once
#include <cstdint>
#include <string>

#include "menus/menufile.h"

namespace maint {

// What WriteMenuFile reports. On anything but WriteOk a message naming the file has
// been shown and the file on disk is as it was.
inline constexpr int WriteOk = 0;
inline constexpr int WriteFailed = 1;    // the file could not be written
inline constexpr int WriteConflict = 2;  // the file changed on disk since it was read:
                                         // the caller reads it again

// fileName: a menu name + ".MNU", or exactly "QUADRANT.KYS" (its entries are the
// keys 1..count; a key without action is not stored). The file is checked against
// what the last load of it read (the menu path's stamp of it, MenuPath::StampFor).
int WriteMenuFile(const std::string& fileName, const menus::Menu& menu);

// The records WriteMenuFile writes, in the menu file's layout.
std::string MenuFileBytes(const std::string& fileName, const menus::Menu& menu);
// Puts bytes in place as fileName along UserMenuDirs, and into its RAM copy where one
// exists. stamp (may be null): what was read of the file; a file on disk that differs
// from it is not replaced (WriteConflict). After a write it describes the new file.
int SaveMenuBytes(const std::string& fileName, const std::string& bytes, menus::FileStamp* stamp);
// Whether a RAM copy of oldBytes is written again as length bytes with freeBytes free
// (the old copy's room counts: the new one takes its place).
bool RamCopyRefits(int64_t freeBytes, int64_t oldBytes, int64_t length);

// Message numbers of the writer.
inline constexpr int MessageCannotWrite = 420;
inline constexpr int MessageChangedOnDisk = 421;

}  // namespace maint
