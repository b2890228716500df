// The DOS file services over the host file system: drive letters mapped to host
// directories, DOS paths with "\" matched to host names without regard to case,
// per-drive current directories, find-first/find-next, free space and files.
// Every call returns a DOS error code: 0 success, 2 file not found, 3 path not
// found, 4 too many open files, 5 access denied, 15 invalid drive, 18 no more files.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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
// INT 21h 4Eh/4Fh with a 43-byte transfer area: byte 21 the attribute, bytes
// 22..25 time and date, 26..29 size, 30..42 the name, zero-terminated. Names
// that do not fit 8.3 and dot-files are not reported; "." and ".." are, in
// sub-directories, when the mask asks for directories.
// deferDetails: where the directory listing tells the kind of an entry, its time,
// date, size and read-only bit are read only by CompleteFindData (the name and the
// directory bit are there at once); the search's next entries likewise.
int FindFirstFile(const std::string& pattern, int attributes, std::string& dta,
                  bool deferDetails = false);
int FindNextFile(std::string& dta);
// Fills in the details a deferring search left out of the entry the transfer area
// holds; nothing to do for any other. Valid until the search's next FindNextFile.
void CompleteFindData(std::string& dta);
// The status FindFirstFile would give, without reading the whole directory: Ok as
// soon as one entry matches.
int FindAnyFile(const std::string& pattern, int attributes);
// INT 21h 36h: free bytes (64-bit), -1 for an invalid drive. drive 0 = current.
int64_t DiskFreeSpace(int drive);
char GetCurrentDrive();            // "A".."Z"
int SelectDrive(char letter);   // 15 when unmapped
// INT 21h 47h: the directory without drive and leading "\", "" at the root.
// drive 0 = current, 1 = A. Empty for an invalid drive.
std::string GetCurrentDirectory(int drive);
int ChangeDir(const std::string& path);
void GetDosVersion(int& major, int& minor);  // 5.00
// The running program's own file as a DOS path ("" when no drive holds it).
std::string ProgramFile();
// The host directory (CP437) that holds the running program's file, "" when unknown.
std::string ProgramHostDir();

// Whole-file access. Reads never follow past the end; writes replace.
int ReadWholeFile(const std::string& path, std::string& data);
// The last maxBytes bytes of a file (all of a shorter one).
int ReadFileTail(const std::string& path, int maxBytes, std::string& data);
int64_t FileSize(const std::string& path);  // -1 when it does not exist
// Writes a sibling temporary file and renames it over path, keeping the old file's
// mode (or 0644 for a new file); ownerOnly gives mode 0600 whatever the old file
// had, for a file that holds secrets. Either the old or the new file survives a
// crash. The temporary files of earlier saves that were killed before their rename
// (this user's, older than StaleTempSeconds) are removed from the directory. A
// read-only file (its owner may not write it) is refused (5), as DOS refuses it.
int ReplaceFile(const std::string& path, const std::string& data, bool ownerOnly = false);
// True when the permissions keep this user from replacing the existing file path
// (its directory may not be written, or the file is read-only): a shared program
// file that only its administrators may change. A read-only file system is no such
// case.
bool ReplaceForbidden(const std::string& path);
// As ReplaceFile, but a symbolic link standing at path is refused (5), not followed:
// in a directory others may write, a planted link must not lead the save elsewhere.
int ReplaceFileNoFollow(const std::string& path, const std::string& data);
// What ReplaceFileIfUnchanged returns when the file is no longer what was read.
inline constexpr int FileChangedSince = -2;
// As ReplaceFileNoFollow, for a file that other sessions, on this host or on others
// sharing the directory over a network file system, replace the same way: the file
// the directory names now (not one that a client's cache of names still leads the
// path to) is read under a lock that every such save takes, and handed to
// unchanged(exists, bytes); it is replaced only when that says yes, before the
// lock is let go. FileChangedSince when it said no, exists and current then
// telling what stands there; else Ok or the DOS error, the file untouched.
int ReplaceFileIfUnchanged(const std::string& path, const std::string& data,
                           const std::function<bool(bool, const std::string&)>& unchanged,
                           bool& exists, std::string& current);
// No save takes this long: a temporary file this old belongs to no running save.
inline constexpr int StaleTempSeconds = 600;
// Writes path as a new file renamed into place, readable by its owner only (mode
// 0600); a link or another user's file standing there is refused (5).
int WritePrivateFile(const std::string& path, const std::string& data);
// A read-only file, like a directory, is refused (5).
int DeleteFile(const std::string& path);

// The statuses above besides the ones DOS gives every file call: the host's
// reasons a write fails, kept apart so that a message can say which.
inline constexpr int StatusWriteProtected = 19;  // a read-only file system
inline constexpr int StatusDiskFull = 39;        // no space left (or no quota)
// The system's words for a status of the calls above ("Permission denied",
// "No space left on device", "Read-only file system").
std::string StatusReason(int status);

// This user's plain files in a directory (a DOS path) whose host names start with
// prefix, compared without regard to case: each name (CP437, as on the host) and
// how many seconds ago it was last written (0 for a time in the future).
struct OwnFile {
  std::string name;
  int64_t ageSeconds = 0;
};
int ListOwnFiles(const std::string& dosDir, const std::string& prefix, std::vector<OwnFile>& files);

}  // namespace platform
