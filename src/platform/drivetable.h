// The drive table both backends keep (drivetable.cc): per drive letter its host
// directory and current directory, the current drive, and the calls on it that
// are the same on every host. What the host decides (the form of its paths, how a
// DOS path is found there) each backend gives.
#pragma once
#include <string>
#include <vector>

namespace platform::drivetable {

using Names = std::vector<std::string>;

// Indexed 1..26 for A..Z. An empty host directory = unmapped.
extern std::string DriveDirs[27];
extern Names DriveCwd[27];  // host names below the drive's directory
extern char Current;
extern bool DrivesReady;
extern unsigned DriveTableChanges;  // so that callers can cache what they map
// U: of the default table is the user's own directory, made when first needed.
extern bool UserDrivePending;        // mapped by default and not looked at yet
extern std::string UserDriveRefusal;  // why it is refused; "" when usable
// The host working directory when the drive table was made: where the user started
// the program, before the table moved the working directory.
extern std::string StartDir;

int DriveIndex(char letter);  // 1..26, 0 for anything else
bool Mapped(char letter);
void EnsureDrives();
// The name as DOS shows it: CP437, upper case.
std::string DosName(const std::string& hostName);
std::string DosDirText(const Names& names);

// The end of InitDrives: the drive and directory the program was started in (the
// first mapped drive when no drive holds it) become the current ones.
void StartOn(const std::string& startDir);

struct Resolved {
  char letter = 0;
  std::string root;      // the drive's host directory
  Names names;           // host names below it
  bool lastExists = true;
  bool trailingSeparator = false;
  std::string lastDos;   // the last component as the program wrote it
};

// A component of a DOS path being resolved; host: a name from the current
// directory, already the host's spelling.
struct PathPart {
  std::string name;
  bool host;
};
// The components of the path rest on drive letter (without "X:"), "." and ".."
// folded, the drive's current directory first unless rest is absolute; trailing
// tells whether rest ends with a separator.
std::vector<PathPart> DosPathParts(char letter, const std::string& rest, bool& trailing);

// What a search of a pattern looks at: the host directory, the search template,
// and the parsed DOS directory. Ok, or the status the search itself gives.
int OpenSearch(const std::string& patternIn, Resolved& r, std::string& dir, std::string& tmpl);

// The backend's:
// An absolute host path with "." and ".." folded.
std::string NormalizeHost(const std::string& path);
std::string JoinHost(const std::string& root, const Names& names, size_t count);
std::string JoinHost(const std::string& root, const Names& names);
bool IsDirectory(const std::string& host);
// Resolves a DOS path against the drive table. 0 with every component found;
// 2 when only the last one is missing (its lower-case name is then in names);
// 3 when a directory on the way is missing; 15 for an unmapped drive.
int Resolve(const std::string& dosPathIn, Resolved& r);
// The host working directory follows the current drive's directory.
void FollowCurrentDrive();
// The drive whose directory is the longest prefix of a host path, and the host
// names below it.
bool LocateHost(const std::string& hostPath, char& letter, Names& names);
// The running program's file as a host path, "" when unknown.
std::string SelfExe();

}  // namespace platform::drivetable
