// The one writer of menu files and the keys file.
#pragma once
#include <string>

namespace maint {

// What WriteMenuFile reports. On anything but WriteOk a message naming the file has
// been shown and the file on disk is as it was.
inline constexpr int WriteOk = 0;
inline constexpr int WriteFailed = 1;    // the file could not be written
inline constexpr int WriteConflict = 2;  // the file changed on disk since it was read:
                                         // the caller reads it again

// fileName: a menu name + ".MNU", or exactly "QUADRANT.KYS"; left and right are
// indexed 1..count.
int WriteMenuFile(const std::string& fileName, const std::string& password,
                  const std::string& title, int idType, int count, const std::string left[],
                  const std::string right[]);

}  // namespace maint
