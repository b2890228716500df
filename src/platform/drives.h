// Drive letters mapped to host directories, DOS paths with "\" matched to host
// names without regard to case, per-drive current directories and free space.
// The calls return DOS error codes (see dos.h).
#pragma once
#include <cstdint>
#include <string>

namespace platform {

// Drive table. Default: C: = the program's directory, H: = home (HOME when it is an
// absolute path, else the password database's home directory), U: = the user's
// own directory ($XDG_STATE_HOME/quadrant, else ~/.local/state/quadrant), Z: = /;
// QUADRANT_DRIVES ("C=/opt/quadrant,D=/srv/menus,Z=/") replaces it. The default U:
// is made (mode 0700) when a path on it is first resolved, and refused (5) when
// another user owns it or others may write it.
void InitDrives();
// The host working directory InitDrives found (byte for byte, "" when unknown):
// where the program was started.
std::string StartHostDirectory();
// Why the default U: is refused, or missing for want of a home directory (host
// text); "" when usable or for any other drive.
std::string DriveRefusal(char letter);
void SetDrive(char letter, const std::string& hostDir);  // "" unmaps
void ClearDrives();
std::string DriveHostDir(char letter);  // "" when unmapped
// Changes whenever the drive table does.
unsigned DriveTableVersion();

// DOS path (drive and directory optional, "." and ".." allowed) to a host path.
// forCreate: the last component need not exist; a new name gets lower case.
int HostPath(const std::string& dosPath, std::string& hostPath, bool forCreate = false);
// Host path to the DOS path of the drive whose directory is its longest prefix;
// false when no drive holds it.
bool DosPathOf(const std::string& hostPath, std::string& dosPath);

// INT 21h 43h: attributes of a file or directory (10h = directory, 01h read-only).
int GetAttributes(const std::string& path, int& attributes);
inline constexpr int ReadOnlyAttribute = 0x01;  // the owner may not write the file
// INT 21h 36h: free bytes (64-bit), -1 for an invalid drive. drive 0 = current.
int64_t DiskFreeSpace(int drive);
char GetCurrentDrive();            // "A".."Z"
int SelectDrive(char letter);   // 15 when unmapped
// INT 21h 47h: the directory without drive and leading "\", "" at the root.
// drive 0 = current, 1 = A. Empty for an invalid drive.
std::string GetCurrentDirectory(int drive);
int ChangeDir(const std::string& path);

}  // namespace platform
