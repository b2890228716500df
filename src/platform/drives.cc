// The drive table over the host file system.
//
// A drive letter stands for a host directory; each drive keeps its own current
// directory as a list of host names below that directory. DOS paths are resolved
// against this table component by component, so ".." can never climb above a
// drive's root and every name the program sees is upper-cased as DOS shows it.
#include "platform/hostfs.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/cp437.h"
#include "common/text.h"
#include "platform/dosnames.h"
#include "platform/headless.h"

namespace platform {

namespace drivetable {

using namespace dosnames;

// U: of the default table is the user's own directory: made when first needed,
// refused when it is not the user's alone (another owner, writable by others).
std::string UserDriveBase;      // the existing directory below which it may be made

int ErrnoToDos(int e) {
  switch (e) {
    case ENOENT: return FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG: return PathNotFound;
    case EMFILE:
    case ENFILE: return TooManyOpenFiles;
    case ENOMEM: return NotEnoughMemory;
    case EROFS: return WriteProtected;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return DiskFull;
    case EIO: return WriteFault;
    default: return AccessDenied;
  }
}

// Absolute host path with "", "." and ".." components folded; "/" for the root.
std::string NormalizeHost(const std::string& path) {
  std::string full = path;
  if (full.empty() || full[0] != '/') {
    char buf[PATH_MAX];
    std::string cwd = getcwd(buf, sizeof buf) ? buf : "/";
    full = cwd + "/" + full;
  }
  Names parts;
  for (const std::string& part : common::Pieces(full, '/')) {
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (part != ".") {
      parts.push_back(part);
    }
  }
  std::string out;
  for (auto& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

std::string JoinHost(const std::string& root, const Names& names, size_t count) {
  std::string out = root == "/" ? "" : root;
  for (size_t i = 0; i < count && i < names.size(); ++i) out += "/" + names[i];
  return out.empty() ? "/" : out;
}

std::string JoinHost(const std::string& root, const Names& names) {
  return JoinHost(root, names, names.size());
}

bool IsDirectory(const std::string& host) {
  struct stat st;
  return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The password file's entry of a user: the name and the home directory; false
// when it has none. The file is read directly: the program is linked statically,
// and the name services' libraries it would load may not match it.
bool PasswordEntry(uid_t uid, std::string& name, std::string& home) {
  FILE* file = std::fopen("/etc/passwd", "re");
  if (!file) return false;
  bool found = false;
  while (const passwd* entry = fgetpwent(file)) {
    if (entry->pw_uid != uid) continue;
    name = entry->pw_name ? entry->pw_name : "";
    home = entry->pw_dir ? entry->pw_dir : "";
    found = true;
    break;
  }
  std::fclose(file);
  return found;
}

// The user's home: HOME when it is an absolute path, else the home directory the
// password file gives (a start without HOME: cron, some service managers); "" with
// the reason in why when there is none.
std::string HomeDirectory(std::string& why) {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  const uid_t uid = geteuid();
  std::string name, dir;
  const bool known = PasswordEntry(uid, name, dir);
  if (known && !dir.empty() && dir[0] == '/') return dir;
  const std::string user = known && !name.empty() ? "user " + name
                                                  : "user id " + std::to_string(uid);
  const std::string said = !home ? "HOME is not set"
                           : !*home ? "HOME is empty"
                                    : std::string("HOME (") + home + ") is not an absolute path";
  why = said + " and the password file gives no home directory for " + user +
        ": set HOME to your home directory";
  return {};
}

// The user's directory for Quadrant: $XDG_STATE_HOME/quadrant, else
// HOME/.local/state/quadrant; "" when neither can be had (why says so). base: the
// directory that must exist already (the home, or the one holding XDG_STATE_HOME).
std::string UserStateDir(const std::string& home, std::string& base) {
  const char* state = std::getenv("XDG_STATE_HOME");
  // A relative XDG_STATE_HOME is not valid: it is ignored.
  if (state && state[0] == '/') {
    base = NormalizeHost(std::string(state) + "/..");
    return NormalizeHost(std::string(state) + "/quadrant");
  }
  if (home.empty()) return {};
  base = NormalizeHost(home);
  return NormalizeHost(home + "/.local/state/quadrant");
}

// Makes the directory and the missing ones above it, each for its owner only, but
// nothing outside base: a user whose home is missing (/nonexistent) gets no home
// made in its place.
void MakeUserDirs(const std::string& base, const std::string& dir) {
  struct stat st;
  if (stat(base.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
  if (dir.compare(0, base.size(), base) != 0) return;
  for (size_t at = dir.find('/', base.size() + 1); ; at = dir.find('/', at + 1)) {
    std::string part = dir.substr(0, at);
    if (lstat(part.c_str(), &st) != 0) (void)mkdir(part.c_str(), 0700);
    if (at == std::string::npos) return;
  }
}

void ForgetRealRoot(int drive);

void CheckUserDrive(const std::string& dir) {
  UserDrivePending = false;
  MakeUserDirs(UserDriveBase, dir);
  ForgetRealRoot(DriveIndex('U'));  // it may exist only now
  struct stat st;
  if (stat(dir.c_str(), &st) != 0)
    UserDriveRefusal = "U: (" + dir + ") cannot be made: " + std::strerror(errno);
  else if (!S_ISDIR(st.st_mode))
    UserDriveRefusal = "U: (" + dir + ") is not a directory";
  else if (st.st_uid != geteuid())
    UserDriveRefusal = "U: (" + dir + ") belongs to another user";
  else if (st.st_mode & (S_IWGRP | S_IWOTH))
    UserDriveRefusal = "U: (" + dir + ") may be written by others";
  else
    UserDriveRefusal.clear();
}

// The names of a directory that no exact, upper-case or lower-case lookup finds
// (mixed spellings such as "ReadMe.txt"), by DOS name, the first in byte order
// kept. Read once and trusted while a stat of the directory shows it unchanged,
// so that a missing name is found missing without reading the directory again.
struct MixedNames {
  std::string dir;
  dev_t dev = 0;
  ino_t ino = 0;
  struct timespec mtime {}, ctime {};
  off_t size = 0;
  bool trusted = false;  // changed too recently for its stamps to tell a change
  std::unordered_map<std::string, std::string> byDosName;
  uint64_t used = 0;
};
constexpr int MixedSlots = 8;
MixedNames MixedCache[MixedSlots];
uint64_t MixedUse = 0;

bool SameStamp(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// A directory changed within this long before it was read may change again
// without a new time stamp (coarse file-system clocks; FAT keeps two seconds): its
// listing is not kept.
constexpr long long RacyNanoseconds = 3000000000LL;

long long Nanoseconds(const struct timespec& t) { return t.tv_sec * 1000000000LL + t.tv_nsec; }

// A directory with more mixed spellings than this is not kept: its listing would
// hold memory for the life of the program.
constexpr size_t MixedKeptLimit = 4096;

// The first host name in byte order of dir whose DOS name is want and which no
// exact, upper- or lower-case lookup finds; from a kept listing while a stat of the
// directory shows it unchanged, else read now (and kept).
bool LookUpMixed(const std::string& dir, const std::string& want, std::string& hostName) {
  auto answer = [&](const MixedNames& m) {
    auto it = m.byDosName.find(want);
    if (it == m.byDosName.end()) return false;
    hostName = it->second;
    return true;
  };
  struct stat st;
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  MixedNames* slot = &MixedCache[0];
  for (MixedNames& m : MixedCache) {
    if (m.trusted && m.dir == dir && m.dev == st.st_dev && m.ino == st.st_ino &&
        SameStamp(m.mtime, st.st_mtim) && SameStamp(m.ctime, st.st_ctim) && m.size == st.st_size) {
      m.used = ++MixedUse;
      return answer(m);
    }
    if (m.dir == dir || (slot->dir != dir && m.used < slot->used)) slot = &m;
  }
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  MixedNames fresh;
  fresh.dir = dir;
  fresh.dev = st.st_dev;
  fresh.ino = st.st_ino;
  fresh.mtime = st.st_mtim;
  fresh.ctime = st.st_ctim;
  fresh.size = st.st_size;
  // A later change gives both stamps the time of that change: one that is old
  // already is bound to show it.
  const long long changed = std::min(Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim));
  fresh.trusted = changed < Nanoseconds(now) - RacyNanoseconds;
  bool found = false;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    std::string dos = DosName(name);
    if (name == common::Cp437ToUtf8(dos) || name == common::Cp437ToUtf8(common::LCase(dos)))
      continue;
    if (dos == want && (!found || name < hostName)) {
      hostName = name;
      found = true;
    }
    if (!fresh.trusted) continue;
    if (fresh.byDosName.size() >= MixedKeptLimit) {
      fresh.trusted = false;
      fresh.byDosName.clear();
      continue;
    }
    auto [at, added] = fresh.byDosName.emplace(std::move(dos), name);
    if (!added && name < at->second) at->second = name;
  }
  closedir(d);
  fresh.used = ++MixedUse;
  *slot = std::move(fresh);
  return found;
}

// Finds the host entry of dir that a DOS component names: the exact spelling
// first, then the upper-case one (as DOS names files) and the lower-case one (how
// the program names what it creates) — so that the usual names are found without
// reading the directory — then any spelling that upper-cases to the same text.
bool MatchName(const std::string& dir, const std::string& dosComponent, std::string& hostName) {
  // No name a search shows holds a wildcard: a pattern names no host file, even one
  // that is literally called "*".
  if (HasWildcard(dosComponent)) return false;
  struct stat st;
  std::string prefix = dir == "/" ? "" : dir;
  std::string exact = common::Cp437ToUtf8(dosComponent);
  std::string upper = common::Cp437ToUtf8(common::UCase(dosComponent));
  std::string lower = common::Cp437ToUtf8(common::LCase(dosComponent));
  for (const std::string* spelling : {&exact, &upper, &lower}) {
    if (spelling != &exact && (*spelling == exact || (spelling == &lower && lower == upper)))
      continue;  // asked already
    if (lstat((prefix + "/" + *spelling).c_str(), &st) == 0) {
      hostName = *spelling;
      return true;
    }
  }
  return LookUpMixed(dir, common::UCase(dosComponent), hostName);
}


// Resolves a DOS path against the drive table. 0 with every component found;
// 2 when only the last one is missing (its lower-case name is then in names);
// 3 when a directory on the way is missing; 15 for an unmapped drive.
int Resolve(const std::string& dosPathIn, Resolved& r) {
  std::string dosPath = dosPathIn.substr(0, dosPathIn.find('\0'));
  if (dosPath.empty()) return PathNotFound;
  char letter = Current;
  std::string rest = dosPath;
  if (dosPath.size() >= 2 && dosPath[1] == ':') {
    letter = common::UCaseChar(dosPath[0]);
    rest = dosPath.substr(2);
  }
  if (!Mapped(letter)) return InvalidDrive;
  if (letter == 'U' && UserDrivePending) CheckUserDrive(DriveDirs[DriveIndex('U')]);
  if (letter == 'U' && !UserDriveRefusal.empty()) return AccessDenied;
  r.letter = letter;
  r.root = DriveDirs[DriveIndex(letter)];

  // Fold "." and ".." over the DOS components; names taken from the current
  // directory are host names already.
  const std::vector<PathPart> parts = DosPathParts(letter, rest, r.trailingSeparator);

  // Whether a directory on the way is one is asked only when a name in it is not
  // found there: a name found in it shows that it is.
  if (parts.empty() && !IsDirectory(r.root)) return PathNotFound;
  std::string dir = r.root;
  for (size_t i = 0; i < parts.size(); ++i) {
    bool last = i + 1 == parts.size();
    std::string host;
    bool found;
    if (parts[i].host) {
      host = parts[i].name;
      struct stat st;
      found = lstat(JoinHost(dir, {host}).c_str(), &st) == 0;
    } else {
      found = MatchName(dir, parts[i].name, host);
      // DOS takes "NAME." for "NAME".
      if (!found && parts[i].name.size() > 1 && parts[i].name.back() == '.')
        found = MatchName(dir, parts[i].name.substr(0, parts[i].name.size() - 1), host);
    }
    if (!found && !IsDirectory(dir)) return PathNotFound;
    if (last) r.lastDos = parts[i].host ? DosName(parts[i].name) : parts[i].name;
    if (!found) {
      if (!last) return PathNotFound;
      std::string fresh = parts[i].name;
      if (fresh.size() > 1 && fresh.back() == '.' && fresh != "..") fresh.pop_back();
      r.names.push_back(parts[i].host ? host : common::Cp437ToUtf8(common::LCase(fresh)));
      r.lastExists = false;
      return FileNotFound;
    }
    r.names.push_back(host);
    dir = JoinHost(dir, {host});
  }
  return Ok;
}

// The drive whose directory is the longest prefix of a host path, and the host
// names below it. Compared as written and with symbolic links resolved.
// The drive directories with their symbolic links resolved, each made canonical
// once for the drive table as it stands ("" where it cannot be).
std::string RealRoots[27];
bool RealRootKnown[27] = {};
unsigned RealRootsOf = ~0u;

void ForgetRealRoot(int drive) { RealRootKnown[drive] = false; }
std::string Canonical(const std::string& path);

const std::string& RealRoot(int drive) {
  if (RealRootsOf != DriveTableChanges) {
    std::fill(std::begin(RealRootKnown), std::end(RealRootKnown), false);
    RealRootsOf = DriveTableChanges;
  }
  if (!RealRootKnown[drive]) {
    // The user's own directory that is not made yet has nothing to resolve.
    bool unmade = drive == DriveIndex('U') && UserDrivePending;
    RealRoots[drive] = unmade ? std::string() : Canonical(DriveDirs[drive]);
    RealRootKnown[drive] = true;
  }
  return RealRoots[drive];
}

// The running program's file as the kernel names it ("" when unknown).
const std::string& KernelExe() {
  // It stays the same for the life of the process.
  static const std::string self = [] {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n <= 0 ? std::string() : std::string(buf, static_cast<size_t>(n));
  }();
  return self;
}

// A host path with its links resolved ("" when it cannot be); a drive's directory
// that is known already is not resolved again, nor a name the kernel gave: the
// program's file, its directory and the start directory hold no links.
std::string Canonical(const std::string& path) {
  const std::string& exe = KernelExe();
  const size_t slash = exe.rfind('/');
  if (!path.empty() && (path == StartDir || path == exe ||
                        (slash != std::string::npos && slash > 0 && path == exe.substr(0, slash))))
    return path;
  if (RealRootsOf == DriveTableChanges)
    for (int i = 1; i <= 26; ++i)
      if (RealRootKnown[i] && DriveDirs[i] == path) return RealRoots[i];
  char real[PATH_MAX];
  return realpath(path.c_str(), real) ? real : "";
}

bool LocateHost(const std::string& hostPath, char& letter, Names& names) {
  // The drives first: a path that is one of their directories is resolved once.
  for (int i = 1; i <= 26; ++i)
    if (!DriveDirs[i].empty()) RealRoot(i);
  std::vector<std::string> forms{NormalizeHost(hostPath)};
  std::string real = Canonical(forms[0]);
  if (!real.empty() && forms[0] != real) forms.push_back(real);
  size_t bestLen = 0;
  bool found = false;
  for (char l = 'A'; l <= 'Z'; ++l) {
    if (!Mapped(l)) continue;
    std::vector<std::string> roots{DriveDirs[DriveIndex(l)]};
    const std::string& realRoot = RealRoot(DriveIndex(l));
    if (!realRoot.empty() && realRoot != roots[0]) roots.push_back(realRoot);
    for (auto& root : roots) {
      for (auto& path : forms) {
        bool prefix = root == "/" || path == root ||
                      (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                       path[root.size()] == '/');
        if (!prefix || (found && root.size() <= bestLen)) continue;
        found = true;
        bestLen = root.size();
        letter = l;
        names.clear();
        names = common::Pieces(root == "/" ? path : path.substr(root.size()), '/');
      }
    }
  }
  return found;
}

// Where the process stands since InitDrives found it there, until it first follows
// a drive: the start needs no change of directory to where it is already.
std::string StartedIn;

// The host working directory follows the current drive's directory.
void FollowCurrentDrive() {
  int i = DriveIndex(Current);
  if (!i || DriveDirs[i].empty()) return;
  std::string host = JoinHost(DriveDirs[i], DriveCwd[i]);
  const bool there = !StartedIn.empty() && host == StartedIn;
  StartedIn.clear();
  if (there) return;
  if (chdir(host.c_str()) != 0) (void)!chdir(DriveDirs[i].c_str());
}

std::string SelfExe() {
  std::string over = headless::ProgramFileOverride();
  if (!over.empty()) return over;
  return KernelExe();
}

}  // namespace drivetable

using namespace drivetable;

// ---- drive table ----

void InitDrives() {
  char buf[PATH_MAX];
  std::string startDir = getcwd(buf, sizeof buf) ? buf : "";
  StartDir = startDir;
  ClearDrives();
  DrivesReady = true;
  // While the table is made no drive is current, so that nothing moves the working
  // directory before StartOn puts it where the program started.
  const char current = Current;
  Current = 0;
  const char* table = std::getenv("QUADRANT_DRIVES");
  if (table && *table) {
    std::string s = table;
    size_t start = 0;
    while (start <= s.size()) {
      size_t end = s.find(',', start);
      if (end == std::string::npos) end = s.size();
      std::string item = s.substr(start, end - start);
      if (item.size() >= 3 && item[1] == '=' && DriveIndex(item[0])) {
        // A relative directory counts from where the program started, not from
        // wherever the drive set before it moved the working directory.
        std::string dir = item.substr(2);
        if (dir[0] != '/' && !startDir.empty()) dir = startDir + "/" + dir;
        SetDrive(item[0], dir);
      }
      start = end + 1;
    }
  } else {
    std::string exe = SelfExe();
    size_t slash = exe.rfind('/');
    if (slash != std::string::npos) SetDrive('C', slash == 0 ? "/" : exe.substr(0, slash));
    std::string why;
    const std::string home = HomeDirectory(why);
    if (!home.empty()) SetDrive('H', home);
    std::string base;
    std::string user = UserStateDir(home, base);
    if (!user.empty()) {
      SetDrive('U', user);
      UserDrivePending = true;
      UserDriveBase = base;
    } else {
      UserDriveRefusal = why;  // why there is no U:
    }
    SetDrive('Z', "/");
  }
  Current = current;
  StartedIn = startDir;
  StartOn(startDir);
}

std::string DriveRefusal(char letter) {
  EnsureDrives();
  if (common::UCaseChar(letter) != 'U') return {};
  if (DriveDirs[DriveIndex('U')].empty()) return UserDriveRefusal;  // no home: why not
  if (UserDrivePending) CheckUserDrive(DriveDirs[DriveIndex('U')]);
  return UserDriveRefusal;
}

// ---- attributes, drives and directories ----

int GetAttributes(const std::string& path, int& attributes) {
  EnsureDrives();
  Resolved r;
  int status = Resolve(path, r);
  if (status == FileNotFound) {
    // DOS answers a wildcard or a malformed name with "path not found".
    if (HasWildcard(r.lastDos) || HasBadChar(r.lastDos)) return PathNotFound;
    return FileNotFound;
  }
  if (status != Ok) return status;
  struct stat st;
  std::string host = JoinHost(r.root, r.names);
  if (stat(host.c_str(), &st) != 0) return ErrnoToDos(errno);
  if (r.trailingSeparator && !S_ISDIR(st.st_mode)) return PathNotFound;
  attributes = S_ISDIR(st.st_mode) ? 0x10 : 0;
  if (ReadOnly(st)) attributes |= ReadOnlyAttribute;
  return Ok;
}


int64_t DiskFreeSpace(int drive) {
  EnsureDrives();
  char letter = drive == 0 ? Current : static_cast<char>('A' + drive - 1);
  if (drive < 0 || drive > 26 || !Mapped(letter)) return -1;
  struct statvfs vfs;
  if (statvfs(DriveDirs[DriveIndex(letter)].c_str(), &vfs) != 0) return -1;
  unsigned long long bytes =
      static_cast<unsigned long long>(vfs.f_bavail) * static_cast<unsigned long long>(vfs.f_frsize);
  const unsigned long long top = 0x7FFFFFFFFFFFFFFFULL;
  return static_cast<int64_t>(bytes > top ? top : bytes);
}

std::string ProgramHostDir() {
  std::string exe = SelfExe();
  size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return {};
  return common::Utf8ToCp437(slash == 0 ? "/" : exe.substr(0, slash));
}

}  // namespace platform
