// Whole files on the drive table (drives.h): reads, replacements that survive a
// crash, removal, this user's files of a directory, and why a write failed.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Whole-file access. Reads never follow past the end; writes replace.
int ReadWholeFile(const std::string& path, std::string& data);
// As ReadWholeFile, for a file that others replace by renaming a new one over it,
// on this host or on others sharing the directory over a network file system: what
// is read is the file the directory lists under its name now, not one that a
// client's cache of names still leads the path to for a moment (the open is made
// again until the two agree). A file over maxBytes is refused (8).
int ReadListedFile(const std::string& path, std::string& data, int64_t maxBytes);
// The last maxBytes bytes of a file (all of a shorter one).
int ReadFileTail(const std::string& path, int maxBytes, std::string& data);
int64_t FileSize(const std::string& path);  // -1 when it does not exist
// Writes a sibling temporary file and renames it over path, keeping the old file's
// mode (or 0644 for a new file); ownerOnly gives mode 0600 whatever the old file
// had, for a file that holds secrets. Either the old or the new file survives a
// crash. The temporary files of earlier saves that were killed before their rename
// are removed from the directory: this user's, each of which names the host and
// process that wrote it, once that process of this host is gone, or when
// StaleTempSeconds old (another host's, or one of an older program that names
// nobody). A read-only file (its owner may not write it) is refused (5), as DOS
// refuses it.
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
// inPlace: the file is one no other session reads (a session's own batch or
// restart file, between runs) and, when it is there, is written over as it stands,
// keeping its identity: a network client may go on leading the name, for a while, to a file
// that a rename replaced, and a shell opening the batch by its name then finds
// nothing there ("Stale file handle"). Either way the file is synced and read back
// by its name, and written once more when it does not come back whole.
int WritePrivateFile(const std::string& path, const std::string& data, bool inPlace = false);
// A read-only file, like a directory, is refused (5).
int DeleteFile(const std::string& path);

// The statuses above besides the ones DOS gives every file call: the host's
// reasons a write fails, kept apart so that a message can say which.
inline constexpr int StatusWriteProtected = 19;  // a read-only file system
inline constexpr int StatusDiskFull = 39;        // no space left (or no quota)
inline constexpr int StatusLocked = 33;          // another save held the file throughout
// A network client kept leading the name to another file than the one the directory
// lists (a file another host replaced), for longer than a save waits.
inline constexpr int StatusStaleName = 70;
// The system's words for a status of the calls above ("Permission denied",
// "No space left on device", "Read-only file system", "Stale file handle").
std::string StatusReason(int status);

// This user's plain files in a directory (a DOS path) whose host names start with
// prefix, compared without regard to case: each name (CP437, as on the host) and
// how many seconds ago it was last written (0 for a time in the future).
struct OwnFile {
  std::string name;
  int64_t ageSeconds = 0;
};
// sweepTemporaries: on the way, the stale temporary files there go as a
// replacement there takes them (one look at the directory for both).
int ListOwnFiles(const std::string& dosDir, const std::string& prefix, std::vector<OwnFile>& files,
                 bool sweepTemporaries = false);

}  // namespace platform
