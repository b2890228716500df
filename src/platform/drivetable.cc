/*
 * Keeps the host directory and current directory of each drive letter in shared arrays and answers
 * the DOS calls on them. The backend's Resolve turns a DOS path into a root and host names, and
 * JoinHost makes one host path of these. Calls that look up or change a drive go through
 * EnsureDrives, which has the table built on first use; ClearDrives marks it ready and empty
 * instead. StartOn, SetDrive, SelectDrive and ChangeDir call FollowCurrentDrive after touching the
 * current drive, so that the host working directory keeps up.
 */
#include "platform/drivetable.h"

#include <algorithm>

#include "common/cp437.h"
#include "common/text.h"
#include "platform/dos.h"
#include "platform/dosnames.h"
#include "platform/dosstatus.h"

namespace platform {

namespace drivetable {

using namespace dosnames;
using namespace dosstatus;

std::string DriveDirs[27];
Names DriveCwd[27];
char Current = 'C';
bool DrivesReady = false;
unsigned DriveTableChanges = 0;
bool UserDrivePending = false;
std::string UserDriveRefusal;
std::string StartDir;

// Either case works: 'c' and 'C' both give 3. Slot 0 belongs to no letter, so callers test the
// result before they index with it.
int DriveIndex(char letter) {
  char c = common::UCaseChar(letter);
  return (c >= 'A' && c <= 'Z') ? c - 'A' + 1 : 0;
}

bool Mapped(char letter) {
  int i = DriveIndex(letter);
  return i && !DriveDirs[i].empty();
}

// Relies on InitDrives to set DrivesReady; otherwise each call would build the table again.
void EnsureDrives() {
  if (!DrivesReady) InitDrives();
}

std::string DosName(const std::string& hostName) {
  return common::UCase(common::Utf8ToCp437(hostName));
}

std::string DosDirText(const Names& names) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i) out += '\\';
    out += DosName(names[i]);
  }
  return out;
}

// When no drive holds startDir, a mapped C: stays current at its root. FollowCurrentDrive comes
// last because it depends on the drive and directory chosen here.
void StartOn(const std::string& startDir) {
  char letter = 0;
  Names names;
  if (!startDir.empty() && LocateHost(startDir, letter, names)) {
    Current = letter;
    DriveCwd[DriveIndex(letter)] = names;
  } else if (!Mapped('C')) {
    for (char l = 'A'; l <= 'Z'; ++l)
      if (Mapped(l)) {
        Current = l;
        break;
      }
  }
  FollowCurrentDrive();
}

int OpenSearch(const std::string& patternIn, Resolved& r, std::string& dir, std::string& tmpl) {
  EnsureDrives();
  // A DOS string ends at its first NUL, so anything after it is dropped.
  std::string pattern = patternIn.substr(0, patternIn.find('\0'));
  size_t split = pattern.find_last_of("\\/:");
  std::string dirPart = split == std::string::npos ? "" : pattern.substr(0, split + 1);
  std::string name = split == std::string::npos ? pattern : pattern.substr(split + 1);

  std::string dirDos = dirPart;
  // "C:*.TXT" leaves "C:", which becomes "C:." and so means that drive's current directory; a bare
  // "*.TXT" becomes ".".
  if (dirDos.empty() || dirDos.back() == ':') dirDos += '.';
  int status = Resolve(dirDos, r);
  if (status == InvalidDrive) return status;
  dir = JoinHost(r.root, r.names);
  if (status != Ok || !IsDirectory(dir)) return PathNotFound;

  if (name.empty() || HasBadChar(name)) return PathNotFound;
  if (name != "." && name != ".." &&
      std::count(name.begin(), name.end(), '.') > 1)
    return PathNotFound;
  tmpl = PatternTemplate(name);
  return Ok;
}

std::vector<PathPart> DosPathParts(char letter, const std::string& rest, bool& trailing) {
  std::vector<PathPart> parts;
  auto separator = [](char c) { return c == '\\' || c == '/'; };
  // With MENUS as current directory, "..\BIN\" starts as MENUS, loses it to "..", and ends as BIN
  // with trailing true. A ".." at the root is ignored. Folding works on the text alone, so a
  // directory cancelled by ".." is never looked up.
  if (rest.empty() || !separator(rest[0]))
    for (auto& n : DriveCwd[DriveIndex(letter)]) parts.push_back({n, true});
  trailing = !rest.empty() && separator(rest.back());
  size_t start = 0;
  while (start <= rest.size()) {
    size_t end = rest.find_first_of("\\/", start);
    if (end == std::string::npos) end = rest.size();
    std::string comp = rest.substr(start, end - start);
    if (comp == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!comp.empty() && comp != ".") {
      parts.push_back({comp, false});
    }
    start = end + 1;
  }
  return parts;
}

}  // namespace drivetable

using namespace drivetable;
using namespace dosstatus;

void SetDrive(char letter, const std::string& hostDir) {
  EnsureDrives();
  int i = DriveIndex(letter);
  if (!i) return;
  DriveDirs[i] = hostDir.empty() ? std::string() : NormalizeHost(hostDir);
  // The old names lie below the previous host directory and mean nothing under the new one.
  DriveCwd[i].clear();
  // An explicit mapping, or unmapping, of U: ends the special handling of its default directory.
  if (i == DriveIndex('U')) {
    UserDrivePending = false;
    UserDriveRefusal.clear();
  }
  ++DriveTableChanges;
  if (common::UCaseChar(letter) == Current) FollowCurrentDrive();
}

void ClearDrives() {
  // Without this the next call would bring the default table back through EnsureDrives.
  DrivesReady = true;
  ++DriveTableChanges;
  UserDrivePending = false;
  UserDriveRefusal.clear();
  for (int i = 0; i <= 26; ++i) {
    DriveDirs[i].clear();
    DriveCwd[i].clear();
  }
  Current = 'C';
}

unsigned DriveTableVersion() { return DriveTableChanges; }

std::string DriveHostDir(char letter) {
  EnsureDrives();
  int i = DriveIndex(letter);
  return i ? DriveDirs[i] : std::string();
}

char GetCurrentDrive() {
  EnsureDrives();
  return Current;
}

int SelectDrive(char letter) {
  EnsureDrives();
  if (!Mapped(letter)) return InvalidDrive;
  Current = common::UCaseChar(letter);
  FollowCurrentDrive();
  return Ok;
}

std::string GetCurrentDirectory(int drive) {
  EnsureDrives();
  if (drive < 0 || drive > 26) return {};
  char letter = drive == 0 ? Current : static_cast<char>('A' + drive - 1);
  if (!Mapped(letter)) return {};
  return DosDirText(DriveCwd[DriveIndex(letter)]);
}

int ChangeDir(const std::string& path) {
  EnsureDrives();
  Resolved r;
  int status = Resolve(path, r);
  if (status == InvalidDrive) return status;
  if (status != Ok || !IsDirectory(JoinHost(r.root, r.names))) return PathNotFound;
  DriveCwd[DriveIndex(r.letter)] = r.names;
  // Changing the directory of another drive only stores it; the host working directory stays where
  // it is.
  if (r.letter == Current) FollowCurrentDrive();
  return Ok;
}

int HostPath(const std::string& dosPath, std::string& hostPath, bool forCreate) {
  EnsureDrives();
  Resolved r;
  int status = Resolve(dosPath, r);
  // A missing last component still yields a path, with or without forCreate; for other failures
  // hostPath keeps its old value.
  if (status == Ok || status == FileNotFound) hostPath = JoinHost(r.root, r.names);
  if (status == FileNotFound && forCreate) {
    if (r.trailingSeparator || HasWildcard(r.lastDos) || HasBadChar(r.lastDos))
      return PathNotFound;
    return Ok;
  }
  return status;
}

bool DosPathOf(const std::string& hostPath, std::string& dosPath) {
  EnsureDrives();
  if (hostPath.empty()) return false;
  char letter = 0;
  Names names;
  if (!LocateHost(hostPath, letter, names)) return false;
  // At a drive's root names is empty, which gives "C:\".
  dosPath = std::string(1, letter) + ":\\" + DosDirText(names);
  return true;
}

std::string StartHostDirectory() {
  EnsureDrives();
  return StartDir;
}

}  // namespace platform
