// The DOS file services over the host file system.
//
// A drive letter stands for a host directory; each drive keeps its own current
// directory as a list of host names below that directory. DOS paths are resolved
// against this table component by component, so ".." can never climb above a
// drive's root and every name the program sees is upper-cased as DOS shows it.
#include "platform/dos.h"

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
#include "platform/headless.h"

namespace platform {

namespace {

using Names = std::vector<std::string>;

constexpr int Ok = 0;
constexpr int FileNotFound = 2;
constexpr int PathNotFound = 3;
constexpr int TooManyOpenFiles = 4;
constexpr int AccessDenied = 5;
constexpr int NotEnoughMemory = 8;
constexpr int InvalidDrive = 15;
constexpr int NoMoreFiles = 18;
constexpr int WriteProtected = StatusWriteProtected;
constexpr int WriteFault = 29;
constexpr int DiskFull = StatusDiskFull;

constexpr int64_t ReadLimit = 64LL * 1024 * 1024;  // bigger files are refused
constexpr int DtaLength = 43;

// Drive table, indexed 1..26 for A..Z. An empty host directory = unmapped.
std::string DriveDirs[27];
Names DriveCwd[27];  // host names below the drive's directory
char Current = 'C';
bool DrivesReady = false;
unsigned DriveTableChanges = 0;  // so that callers can cache what they map

// U: of the default table is the user's own directory: made when first needed,
// refused when it is not the user's alone (another owner, writable by others).
bool UserDrivePending = false;  // mapped by default and not looked at yet
std::string UserDriveBase;      // the existing directory below which it may be made
std::string UserDriveRefusal;   // why it is refused; "" when usable

int DriveIndex(char letter) {
  char c = common::UCaseChar(letter);
  return (c >= 'A' && c <= 'Z') ? c - 'A' + 1 : 0;
}

bool Mapped(char letter) {
  int i = DriveIndex(letter);
  return i && !DriveDirs[i].empty();
}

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
  size_t start = 0;
  while (start <= full.size()) {
    size_t end = full.find('/', start);
    if (end == std::string::npos) end = full.size();
    std::string part = full.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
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

// The name as DOS shows it: CP437, upper case.
std::string DosName(const std::string& hostName) {
  return common::UCase(common::Utf8ToCp437(hostName));
}

bool IsDirectory(const std::string& host) {
  struct stat st;
  return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Characters DOS refuses in a file name; the wildcards are handled apart.
bool BadNameChar(unsigned char c) {
  if (c < 0x20 || c == 0x7F) return true;
  switch (c) {
    case ' ': case '"': case '+': case ',': case '/': case ':': case ';':
    case '<': case '=': case '>': case '[': case '\\': case ']': case '|':
      return true;
    default: return false;
  }
}

bool HasWildcard(const std::string& name) {
  return name.find_first_of("*?") != std::string::npos;
}

bool HasBadChar(const std::string& name) {
  for (unsigned char c : name)
    if (BadNameChar(c)) return true;
  return false;
}

// A host name DOS can see: converts to CP437 without loss and fits 8.3.
bool FitsDos(const std::string& hostName, std::string& dosName) {
  // Printable ASCII is the same in CP437: most names need no conversion.
  bool plain = true;
  for (unsigned char c : hostName)
    if (c <= 0x20 || c >= 0x7F) {
      plain = false;
      break;
    }
  bool lossless = true;
  std::string converted;
  if (!plain) converted = common::Utf8ToCp437(hostName, &lossless);
  const std::string& cp = plain ? hostName : converted;
  if (!lossless || cp.empty() || cp[0] == '.') return false;
  size_t dot = cp.find('.');
  std::string base = cp.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : cp.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (ext.find('.') != std::string::npos) return false;
  if (HasBadChar(base) || HasBadChar(ext) || HasWildcard(cp)) return false;
  dosName = common::UCase(cp);
  return true;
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

struct Resolved {
  char letter = 0;
  std::string root;      // the drive's host directory
  Names names;           // host names below it
  bool lastExists = true;
  bool trailingSeparator = false;
  std::string lastDos;   // the last component as the program wrote it
};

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
  struct Part {
    std::string name;
    bool host;
  };
  std::vector<Part> parts;
  bool absolute = !rest.empty() && (rest[0] == '\\' || rest[0] == '/');
  if (!absolute)
    for (auto& n : DriveCwd[DriveIndex(letter)]) parts.push_back({n, true});
  r.trailingSeparator = !rest.empty() && (rest.back() == '\\' || rest.back() == '/');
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

  if (!IsDirectory(r.root)) return PathNotFound;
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
    if (!last && !IsDirectory(dir)) return PathNotFound;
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

// A host path with its links resolved ("" when it cannot be); a drive's directory
// that is known already is not resolved again.
std::string Canonical(const std::string& path) {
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
        std::string rest = root == "/" ? path : path.substr(root.size());
        size_t start = 1;
        while (start < rest.size()) {
          size_t end = rest.find('/', start);
          if (end == std::string::npos) end = rest.size();
          if (end > start) names.push_back(rest.substr(start, end - start));
          start = end + 1;
        }
      }
    }
  }
  return found;
}

std::string DosDirText(const Names& names) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i) out += '\\';
    out += DosName(names[i]);
  }
  return out;
}

// The host working directory follows the current drive's directory.
void FollowCurrentDrive() {
  int i = DriveIndex(Current);
  if (!i || DriveDirs[i].empty()) return;
  std::string host = JoinHost(DriveDirs[i], DriveCwd[i]);
  if (chdir(host.c_str()) != 0) (void)!chdir(DriveDirs[i].c_str());
}

std::string SelfExe() {
  std::string over = headless::ProgramFileOverride();
  if (!over.empty()) return over;
  // The running program's file stays the same for the life of the process.
  static const std::string self = [] {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n <= 0 ? std::string() : std::string(buf, static_cast<size_t>(n));
  }();
  return self;
}

void EnsureDrives() {
  if (!DrivesReady) InitDrives();
}

// ---- find-first / find-next ----

struct FindEntry {
  unsigned char attribute = 0;
  uint16_t time = 0, date = 0;
  uint32_t size = 0;
  std::string name;
  bool pending = false;  // only the name and the directory bit known yet
};

// Recent searches; the transfer area names one by its generation. A search reads
// its directory once, in whole, and hands out the entries in DOS name order: the
// names it holds are sorted a part at a time, as they are asked for, so that the
// first names of a huge directory cost no sort of the rest. An entry is looked at
// only as it is handed out.
constexpr int SearchSlots = 16;
constexpr size_t SortPart = 1024;
struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};
// One host entry of a search, small and flat so that a huge directory sorts fast:
// the DOS name (at most 12 characters, zero-padded: byte order as for strings),
// and the host name by its relation to it.
struct BatchEntry {
  char dos[12];
  unsigned char type;      // d_type of the host entry
  unsigned char spelling;  // the host name: SameSpelling, LowerSpelling or OtherSpelling
  uint32_t other;          // OtherSpelling: its index in the search's otherHosts
};
constexpr unsigned char SameSpelling = 0, LowerSpelling = 1, OtherSpelling = 2;
struct Search {
  uint32_t generation = 0;
  std::vector<FindEntry> fixed;  // "." and "..", handed out first
  size_t fixedNext = 0;
  std::vector<BatchEntry> entries;  // one per host entry that matches
  std::vector<std::string> otherHosts;  // host names that are neither spelling
  size_t sorted = 0;                // entries[0, sorted) are in their final order
  size_t next = 0;
  // Details of an entry are read only when asked for (CompleteFindData), where the
  // directory listing tells the kind of entry: a stat less per name.
  bool deferDetails = false;
  std::string lastHost;  // host name of the entry handed out last
  bool lastPending = false;
  uint32_t delivered = 0;  // the transfer area holds the same count
  std::unique_ptr<DIR, DirCloser> dir;  // open while the search lasts
  std::string tmpl;
  int attributes = 0;
};
Search Searches[SearchSlots];
uint32_t NextGeneration = 1;

void PutLe(std::string& dta, int at, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) dta[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

uint32_t GetLe(const std::string& dta, int at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= uint32_t(static_cast<unsigned char>(dta[at + i])) << (8 * i);
  return v;
}

void DosStamp(time_t t, uint16_t& time, uint16_t& date) {
  struct tm tm {};
  localtime_r(&t, &tm);
  int year = tm.tm_year + 1900;
  if (year < 1980) {
    time = 0;
    date = (1 << 5) | 1;
    return;
  }
  if (year > 2107) year = 2107;
  time = static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
  date = static_cast<uint16_t>(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
}

// What DOS calls a read-only file: one its owner may not write.
bool ReadOnly(const struct stat& st) { return !(st.st_mode & S_IWUSR); }

FindEntry EntryOf(const std::string& name, const struct stat& st) {
  FindEntry e;
  e.attribute = S_ISDIR(st.st_mode) ? 0x10 : 0;
  if (ReadOnly(st)) e.attribute |= ReadOnlyAttribute;
  DosStamp(st.st_mtime, e.time, e.date);
  e.size = S_ISDIR(st.st_mode) ? 0
           : st.st_size > 0xFFFFFFFFLL ? 0xFFFFFFFFu
                                       : static_cast<uint32_t>(st.st_size);
  e.name = name;
  return e;
}

// The 11-character name and extension as DOS matches them.
std::string FcbForm(const std::string& name) {
  std::string out(11, ' ');
  if (name == "." || name == "..") {
    out.replace(0, name.size(), name);
    return out;
  }
  size_t dot = name.find('.');
  std::string base = name.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  out.replace(0, std::min<size_t>(base.size(), 8), base.substr(0, 8));
  out.replace(8, std::min<size_t>(ext.size(), 3), ext.substr(0, 3));
  return out;
}

// A search pattern as DOS parses it: "*" fills the rest of its part with "?",
// characters beyond a part's width are ignored.
std::string PatternTemplate(const std::string& pattern) {
  if (pattern == "." || pattern == "..") return FcbForm(pattern);
  std::string out(11, ' ');
  size_t dot = pattern.find('.');
  std::string parts[2] = {pattern.substr(0, dot),
                          dot == std::string::npos ? "" : pattern.substr(dot + 1)};
  const int at[2] = {0, 8}, width[2] = {8, 3};
  for (int p = 0; p < 2; ++p) {
    for (int i = 0; i < width[p] && i < static_cast<int>(parts[p].size()); ++i) {
      if (parts[p][i] == '*') {
        for (int j = i; j < width[p]; ++j) out[at[p] + j] = '?';
        break;
      }
      out[at[p] + i] = common::UCaseChar(parts[p][i]);
    }
  }
  return out;
}

bool TemplateMatches(const std::string& tmpl, const std::string& fcb) {
  for (size_t i = 0; i < 11; ++i)
    if (tmpl[i] != '?' && tmpl[i] != fcb[i]) return false;
  return true;
}

void FillDta(std::string& dta, const FindEntry& e) {
  dta[21] = static_cast<char>(e.attribute);
  PutLe(dta, 22, e.time, 2);
  PutLe(dta, 24, e.date, 2);
  PutLe(dta, 26, e.size, 4);
  for (int i = 30; i < DtaLength; ++i) dta[i] = 0;
  for (size_t i = 0; i < e.name.size() && i < 12; ++i) dta[30 + i] = e.name[i];
}

// The host entry a DOS name opens (MatchName's choice): the upper-case spelling,
// then the lower-case one, then the first other spelling in byte order. A search
// reports that entry, so that a name it shows opens the entry it described.
template <typename Spellings, typename HostOf>
size_t Preferred(const std::string& dosName, const Spellings& spellings, size_t from, size_t to,
                 HostOf hostOf) {
  if (to - from == 1) return from;
  std::string upper = common::Cp437ToUtf8(dosName);
  std::string lower = common::Cp437ToUtf8(common::LCase(dosName));
  size_t best = to;
  for (size_t i = from; i < to; ++i) {
    const std::string& h = hostOf(spellings[i]);
    if (h == upper) return i;
    if (h == lower) best = i;
    else if (best == to || (hostOf(spellings[best]) != lower && h < hostOf(spellings[best])))
      best = i;
  }
  return best;
}

std::string DosOf(const BatchEntry& e) { return std::string(e.dos, strnlen(e.dos, 12)); }

std::string HostOf(const Search& s, const BatchEntry& e) {
  if (e.spelling == OtherSpelling) return s.otherHosts[e.other];
  std::string dos = DosOf(e);
  return e.spelling == LowerSpelling ? common::LCase(dos) : dos;
}

// The DOS name of a host name that is printable ASCII ("" when it fits no 8.3
// name), without the conversions FitsDos makes; false for any other name.
bool PlainDosName(const char* host, char (&dos)[12]) {
  size_t n = 0, dot = 0;
  bool dotted = false;
  for (; host[n]; ++n) {
    unsigned char c = static_cast<unsigned char>(host[n]);
    if (c <= 0x20 || c >= 0x7F) return false;
    if (n >= 12) continue;  // too long: decided below
  }
  std::memset(dos, 0, sizeof dos);
  auto refuse = [&] {
    dos[0] = 0;
    return true;
  };
  if (n == 0 || n > 12 || host[0] == '.') return refuse();
  for (size_t i = 0; i < n; ++i) {
    char c = host[i];
    if (c == '.') {
      if (dotted) return refuse();
      dotted = true;
      dot = i;
    } else if (c == '*' || c == '?' || BadNameChar(static_cast<unsigned char>(c))) {
      return refuse();
    }
    dos[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  size_t base = dotted ? dot : n, ext = dotted ? n - dot - 1 : 0;
  if (base == 0 || base > 8 || ext > 3) return refuse();
  return true;
}

// Whether an entry's DOS name matches the search's template, as DOS matches the
// 11 characters of name and extension.
bool EntryMatches(const std::string& tmpl, const char (&dos)[12]) {
  char fcb[11];
  std::memset(fcb, ' ', sizeof fcb);
  size_t i = 0, k = 0;
  for (; i < 12 && dos[i] && dos[i] != '.'; ++i) fcb[k++] = dos[i];
  if (i < 12 && dos[i] == '.')
    for (k = 8, ++i; i < 12 && dos[i] && k < 11; ++i) fcb[k++] = dos[i];
  for (size_t j = 0; j < 11; ++j)
    if (tmpl[j] != '?' && tmpl[j] != fcb[j]) return false;
  return true;
}

// Reads the search's whole directory: every host entry whose DOS name matches.
void ReadEntries(Search& s) {
  std::string dosName;
  s.entries.reserve(256);
  while (dirent* e = readdir(s.dir.get())) {
    BatchEntry b;
    b.type = e->d_type;
    b.other = 0;
    if (PlainDosName(e->d_name, b.dos)) {
      if (!b.dos[0] || !EntryMatches(s.tmpl, b.dos)) continue;  // also hides dot-files
      bool same = true, lower = true;
      for (size_t i = 0; e->d_name[i]; ++i) {
        char h = e->d_name[i], d = b.dos[i];
        same = same && h == d;
        lower = lower && h == (d >= 'A' && d <= 'Z' ? d - 'A' + 'a' : d);
      }
      b.spelling = same ? SameSpelling : lower ? LowerSpelling : OtherSpelling;
    } else {
      if (!FitsDos(e->d_name, dosName)) continue;
      std::memset(b.dos, 0, sizeof b.dos);
      std::memcpy(b.dos, dosName.data(), std::min<size_t>(dosName.size(), 12));
      if (!EntryMatches(s.tmpl, b.dos)) continue;
      b.spelling = OtherSpelling;
    }
    if (b.spelling == OtherSpelling) {
      b.other = static_cast<uint32_t>(s.otherHosts.size());
      s.otherHosts.emplace_back(e->d_name);
    }
    s.entries.push_back(b);
  }
}

// Puts entries[0, upTo] in their final order (by DOS name, then host name).
void SortUpTo(Search& s, size_t upTo) {
  if (upTo < s.sorted || s.sorted >= s.entries.size()) return;
  auto from = s.entries.begin() + static_cast<std::ptrdiff_t>(s.sorted);
  size_t end = std::min(s.entries.size(), std::max(upTo + 1, s.sorted + SortPart));
  auto to = s.entries.begin() + static_cast<std::ptrdiff_t>(end);
  auto before = [&s](const BatchEntry& a, const BatchEntry& b) {
    int order = std::memcmp(a.dos, b.dos, sizeof a.dos);
    return order != 0 ? order < 0 : HostOf(s, a) < HostOf(s, b);
  };
  if (to != s.entries.end()) std::nth_element(from, to - 1, s.entries.end(), before);
  std::sort(from, to, before);
  s.sorted = end;
}

// The search's next entry, false at its end.
bool NextEntry(Search& s, FindEntry& out) {
  if (s.fixedNext < s.fixed.size()) {
    out = s.fixed[s.fixedNext++];
    return true;
  }
  // Entries are looked at relative to the open directory: no walk down its path.
  int at = dirfd(s.dir.get());
  struct stat st;
  while (s.next < s.entries.size()) {
    // Host names that differ only in case show as one DOS name; the listing holds
    // them all, so the one the path lookup opens is chosen without a look.
    SortUpTo(s, s.next);
    size_t group = s.next + 1;
    for (;; ++group) {
      if (group >= s.entries.size()) break;
      SortUpTo(s, group);
      if (std::memcmp(s.entries[group].dos, s.entries[s.next].dos, 12) != 0) break;
    }
    std::string dosName = DosOf(s.entries[s.next]);
    std::vector<std::string> hosts;
    if (group - s.next > 1)
      for (size_t i = s.next; i < group; ++i) hosts.push_back(HostOf(s, s.entries[i]));
    size_t k = group - s.next == 1
                   ? s.next
                   : s.next + Preferred(dosName, hosts, 0, hosts.size(),
                                        [](const std::string& h) -> const std::string& { return h; });
    const BatchEntry entry = s.entries[k];
    s.next = group;
    if (s.deferDetails && (entry.type == DT_REG || entry.type == DT_DIR)) {
      if (entry.type == DT_DIR && !(s.attributes & 0x10)) continue;
      out = FindEntry{};
      out.attribute = entry.type == DT_DIR ? 0x10 : 0;
      out.name = std::move(dosName);
      out.pending = true;
    } else {
      // A link, or a file system that does not tell the kind: it is looked at.
      if (fstatat(at, HostOf(s, entry).c_str(), &st, 0) != 0) continue;
      if (S_ISDIR(st.st_mode) && !(s.attributes & 0x10)) continue;
      out = EntryOf(dosName, st);
    }
    s.lastHost = HostOf(s, entry);
    s.lastPending = out.pending;
    return true;
  }
  return false;
}

}  // namespace

// ---- drive table ----

// The host working directory when the drive table was made: where the user started
// the program, before the table moved the working directory.
namespace {
std::string StartDir;
}  // namespace

void InitDrives() {
  char buf[PATH_MAX];
  std::string startDir = getcwd(buf, sizeof buf) ? buf : "";
  StartDir = startDir;
  ClearDrives();
  DrivesReady = true;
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

std::string StartHostDirectory() {
  EnsureDrives();
  return StartDir;
}

void SetDrive(char letter, const std::string& hostDir) {
  EnsureDrives();
  int i = DriveIndex(letter);
  if (!i) return;
  DriveDirs[i] = hostDir.empty() ? std::string() : NormalizeHost(hostDir);
  DriveCwd[i].clear();
  if (i == DriveIndex('U')) {
    UserDrivePending = false;
    UserDriveRefusal.clear();
  }
  ++DriveTableChanges;
  if (common::UCaseChar(letter) == Current) FollowCurrentDrive();
}

void ClearDrives() {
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

std::string DriveRefusal(char letter) {
  EnsureDrives();
  if (common::UCaseChar(letter) != 'U') return {};
  if (DriveDirs[DriveIndex('U')].empty()) return UserDriveRefusal;  // no home: why not
  if (UserDrivePending) CheckUserDrive(DriveDirs[DriveIndex('U')]);
  return UserDriveRefusal;
}

std::string DriveHostDir(char letter) {
  EnsureDrives();
  int i = DriveIndex(letter);
  return i ? DriveDirs[i] : std::string();
}

int HostPath(const std::string& dosPath, std::string& hostPath, bool forCreate) {
  EnsureDrives();
  Resolved r;
  int status = Resolve(dosPath, r);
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
  dosPath = std::string(1, letter) + ":\\" + DosDirText(names);
  return true;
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

namespace {

// What a search of a pattern looks at: the host directory, the search template,
// and the parsed DOS directory. Ok, or the status the search itself gives.
int OpenSearch(const std::string& patternIn, Resolved& r, std::string& dir, std::string& tmpl) {
  EnsureDrives();
  std::string pattern = patternIn.substr(0, patternIn.find('\0'));
  size_t split = pattern.find_last_of("\\/:");
  std::string dirPart = split == std::string::npos ? "" : pattern.substr(0, split + 1);
  std::string name = split == std::string::npos ? pattern : pattern.substr(split + 1);

  std::string dirDos = dirPart;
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

// The directory of a search opened for reading; a missing one is a path not found.
int OpenDirectory(const std::string& dir, DIR*& d, int& fd) {
  fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  d = fd < 0 ? nullptr : fdopendir(fd);
  if (d) return Ok;
  int e = errno;
  if (fd >= 0) close(fd);
  return ErrnoToDos(e) == FileNotFound ? PathNotFound : ErrnoToDos(e);
}
}  // namespace

int FindFirstFile(const std::string& patternIn, int attributes, std::string& dta,
                  bool deferDetails) {
  dta.assign(DtaLength, '\0');
  Resolved r;
  std::string dir, tmpl;
  int status = OpenSearch(patternIn, r, dir, tmpl);
  if (status != Ok) return status;

  std::vector<FindEntry> found;
  struct stat st;
  if ((attributes & 0x10) && !r.names.empty()) {
    if (stat(dir.c_str(), &st) == 0 && TemplateMatches(tmpl, FcbForm(".")))
      found.push_back(EntryOf(".", st));
    std::string parent = JoinHost(r.root, r.names, r.names.size() - 1);
    if (stat(parent.c_str(), &st) == 0 && TemplateMatches(tmpl, FcbForm("..")))
      found.push_back(EntryOf("..", st));
  }

  DIR* d = nullptr;
  int fd = -1;
  status = OpenDirectory(dir, d, fd);
  if (status != Ok) return status;
  uint32_t generation = NextGeneration++;
  if (NextGeneration == 0) NextGeneration = 1;
  Search& s = Searches[generation % SearchSlots];
  s = Search{};
  s.generation = generation;
  s.fixed = std::move(found);
  s.dir.reset(d);
  s.tmpl = tmpl;
  s.attributes = attributes;
  // Where the entries cannot be looked at, none is listed, as without deferring.
  s.deferDetails = deferDetails && faccessat(fd, ".", X_OK, AT_EACCESS) == 0;
  ReadEntries(s);
  FindEntry first;
  if (!NextEntry(s, first)) {
    s = Search{};
    return NoMoreFiles;
  }
  s.delivered = 1;
  dta[0] = static_cast<char>(DriveIndex(r.letter));
  for (int i = 0; i < 11; ++i) dta[1 + i] = tmpl[i];
  dta[12] = static_cast<char>(attributes);
  PutLe(dta, 13, generation, 4);
  PutLe(dta, 17, s.delivered, 4);
  FillDta(dta, first);
  return Ok;
}

int FindAnyFile(const std::string& pattern, int attributes) {
  Resolved r;
  std::string dir, tmpl;
  int status = OpenSearch(pattern, r, dir, tmpl);
  if (status != Ok) return status;
  struct stat st;
  if ((attributes & 0x10) && !r.names.empty() &&
      (TemplateMatches(tmpl, FcbForm(".")) || TemplateMatches(tmpl, FcbForm(".."))))
    return Ok;
  DIR* d = nullptr;
  int fd = -1;
  status = OpenDirectory(dir, d, fd);
  if (status != Ok) return status;
  std::unique_ptr<DIR, DirCloser> open(d);
  // The first entry a search would hand out in any order: the same tests as there,
  // on the spelling of the name the path lookup prefers.
  // Each entry: GoOn, or the status to give.
  constexpr int GoOn = -1;
  auto consider = [&](const char* name, unsigned char type) -> int {
    std::string dosName;
    if (!FitsDos(name, dosName) || !TemplateMatches(tmpl, FcbForm(dosName))) return GoOn;
    std::string host = name;
    std::string upper = common::Cp437ToUtf8(dosName);
    std::string lower = common::Cp437ToUtf8(common::LCase(dosName));
    if (host != upper && fstatat(fd, upper.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      host = upper;
    } else if (host != upper && host != lower) {
      if (fstatat(fd, lower.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        // Which of several mixed-case spellings it opens takes the whole listing.
        std::string dta;
        return FindFirstFile(pattern, attributes, dta);
      }
      host = lower;
    }
    // The listing tells the kind of its own entry; a link or an unknown kind is looked at.
    if (host == name && (type == DT_REG || type == DT_DIR))
      return type == DT_DIR && !(attributes & 0x10) ? GoOn : Ok;
    if (fstatat(fd, host.c_str(), &st, 0) != 0) return GoOn;
    return S_ISDIR(st.st_mode) && !(attributes & 0x10) ? GoOn : Ok;
  };
#ifdef SYS_getdents64
  // A few entries at a time: the first match mostly stands near the start, and the
  // file system lists no more of a big directory than it is asked for.
  alignas(8) char buffer[4096];
  for (;;) {
    long n = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (long at = 0; at < n;) {
      struct Record {
        uint64_t ino;
        int64_t off;
        unsigned short reclen;
        unsigned char type;
        char name[1];
      };
      const Record* e = reinterpret_cast<const Record*>(buffer + at);
      at += e->reclen;
      int result = consider(e->name, e->type);
      if (result != GoOn) return result;
    }
  }
#else
  while (dirent* e = readdir(d)) {
    int result = consider(e->d_name, e->d_type);
    if (result != GoOn) return result;
  }
#endif
  return NoMoreFiles;
}

void CompleteFindData(std::string& dta) {
  if (dta.size() < DtaLength) return;
  uint32_t generation = GetLe(dta, 13, 4);
  uint32_t delivered = GetLe(dta, 17, 4);
  Search& s = Searches[generation % SearchSlots];
  if (generation == 0 || s.generation != generation || delivered != s.delivered ||
      !s.lastPending || !s.dir)
    return;
  s.lastPending = false;
  struct stat st;
  if (fstatat(dirfd(s.dir.get()), s.lastHost.c_str(), &st, 0) != 0) return;
  const char* name = dta.c_str() + 30;
  FindEntry e = EntryOf(std::string(name, strnlen(name, 13)), st);
  // The kind stays the one the listing gave, as the entry was chosen by it.
  e.attribute = static_cast<unsigned char>((e.attribute & ~0x10) | (dta[21] & 0x10));
  FillDta(dta, e);
}

int FindNextFile(std::string& dta) {
  if (dta.size() < DtaLength) return NoMoreFiles;
  uint32_t generation = GetLe(dta, 13, 4);
  uint32_t delivered = GetLe(dta, 17, 4);
  Search& s = Searches[generation % SearchSlots];
  // A stale copy of a transfer area cannot go back in a search read once.
  if (generation == 0 || s.generation != generation || delivered != s.delivered)
    return NoMoreFiles;
  FindEntry e;
  if (!NextEntry(s, e)) {
    s = Search{};
    return NoMoreFiles;
  }
  ++s.delivered;
  FillDta(dta, e);
  PutLe(dta, 17, s.delivered, 4);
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
  if (r.letter == Current) FollowCurrentDrive();
  return Ok;
}

void GetDosVersion(int& major, int& minor) {
  major = 5;
  minor = 0;
}

std::string ProgramFile() {
  // Asked several times at start-up; the answer only changes with the drive table.
  static std::string cachedExe, cachedDos;
  static unsigned cachedDrives = ~0u;
  std::string exe = SelfExe();
  if (exe == cachedExe && cachedDrives == DriveTableVersion()) return cachedDos;
  std::string dos;
  if (exe.empty() || !DosPathOf(exe, dos)) dos.clear();
  cachedExe = exe;
  cachedDrives = DriveTableVersion();
  cachedDos = dos;
  return dos;
}

std::string ProgramHostDir() {
  std::string exe = SelfExe();
  size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return {};
  return common::Utf8ToCp437(slash == 0 ? "/" : exe.substr(0, slash));
}

// ---- whole files ----

// Opens an ordinary file for reading: pipes and devices are refused, never waited on.
static int OpenRegularFile(const std::string& path, int& fd, struct stat& st) {
  EnsureDrives();
  std::string host;
  int status = HostPath(path, host);
  if (status != Ok) return status;
  fd = open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return ErrnoToDos(errno);
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return AccessDenied;
  }
  return Ok;
}

// Reads what remains of an open file, refusing one larger than ReadLimit.
static int ReadAllFrom(int fd, std::string& data) {
  std::string buffer;
  char chunk[65536];
  for (;;) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrnoToDos(errno);
    }
    if (n == 0) break;
    buffer.append(chunk, static_cast<size_t>(n));
    if (static_cast<int64_t>(buffer.size()) > ReadLimit) return NotEnoughMemory;  // it grew
  }
  data = std::move(buffer);
  return Ok;
}

int ReadWholeFile(const std::string& path, std::string& data) {
  int fd = -1;
  struct stat st;
  int status = OpenRegularFile(path, fd, st);
  if (status != Ok) return status;
  if (st.st_size > ReadLimit) {
    close(fd);
    return NotEnoughMemory;
  }
  status = ReadAllFrom(fd, data);
  close(fd);
  return status;
}

int ReadFileTail(const std::string& path, int maxBytes, std::string& data) {
  int fd = -1;
  struct stat st;
  int status = OpenRegularFile(path, fd, st);
  if (status != Ok) return status;
  off_t from = st.st_size > maxBytes ? st.st_size - maxBytes : 0;
  std::string buffer(static_cast<size_t>(st.st_size - from), '\0');
  size_t got = 0;
  while (got < buffer.size()) {
    ssize_t n = pread(fd, buffer.data() + got, buffer.size() - got, from + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int e = errno;
      close(fd);
      return ErrnoToDos(e);
    }
    if (n == 0) break;  // it shrank while we read
    got += static_cast<size_t>(n);
  }
  close(fd);
  buffer.resize(got);
  data = std::move(buffer);
  return Ok;
}

int ListOwnFiles(const std::string& dosDir, const std::string& prefix, std::vector<OwnFile>& files) {
  files.clear();
  std::string host;
  int status = HostPath(dosDir, host);
  if (status != Ok) return status;
  int dfd = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return ErrnoToDos(errno);
  DIR* d = fdopendir(dfd);
  if (!d) {
    close(dfd);
    return ErrnoToDos(errno);
  }
  const std::string want = common::UCase(common::Cp437ToUtf8(prefix));
  const time_t now = time(nullptr);
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name.size() < want.size() || common::UCase(name.substr(0, want.size())) != want) continue;
    struct stat st;
    if (fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != geteuid()) continue;
    files.push_back({common::Utf8ToCp437(name), now > st.st_mtime ? now - st.st_mtime : 0});
  }
  closedir(d);
  return Ok;
}

int64_t FileSize(const std::string& path) {
  EnsureDrives();
  std::string host;
  if (HostPath(path, host) != Ok) return -1;
  struct stat st;
  if (stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return st.st_size;
}

namespace {

int WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrnoToDos(errno);
    }
    done += static_cast<size_t>(n);
  }
  return Ok;
}

// The temporary sibling of a replacement: this prefix, then mkstemp's six letters
// and digits.
const char TempPrefix[] = ".quadrant-";
constexpr size_t TempPrefixLength = sizeof TempPrefix - 1;
constexpr size_t TempNameLength = TempPrefixLength + 6;

bool IsTempName(const char* name) {
  if (std::strlen(name) != TempNameLength || std::strncmp(name, TempPrefix, TempPrefixLength) != 0)
    return false;
  for (size_t i = TempPrefixLength; i < TempNameLength; ++i) {
    char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
      return false;
  }
  return true;
}

// A save killed before its rename leaves its temporary copy behind (as large as the
// file it was to replace). Only plain files of this user that no running save can
// still be writing are taken away.
void RemoveStaleTemps(const std::string& dir) {
  int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return;
  DIR* d = fdopendir(dfd);
  if (!d) {
    close(dfd);
    return;
  }
  const time_t now = time(nullptr);
  while (dirent* e = readdir(d)) {
    if (!IsTempName(e->d_name)) continue;
    struct stat st;
    if (fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != geteuid()) continue;
    if (now - st.st_mtime < StaleTempSeconds) continue;  // a future stamp is young too
    unlinkat(dfd, e->d_name, 0);
  }
  closedir(d);
}

}  // namespace

namespace {
// A new temporary file in dir (mode 0600) holding data; fd stays open for the
// caller, -1 when it could not be made.
int CreateTemporary(const std::string& dir, const std::string& data, std::string& temp, int& fd) {
  temp = (dir == "/" ? "" : dir) + "/" + TempPrefix + "XXXXXX";
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  fd = mkstemp(name.data());
  if (fd < 0) return ErrnoToDos(errno);
  temp = name.data();
  return WriteAll(fd, data);
}
}  // namespace

bool ReplaceForbidden(const std::string& path) {
  EnsureDrives();
  std::string target;
  if (HostPath(path, target) != Ok) return false;
  struct stat st;
  if (stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ReadOnly(st)) return true;
  size_t slash = target.rfind('/');
  std::string dir = slash == 0 ? "/" : target.substr(0, slash);
  return access(dir.c_str(), W_OK | X_OK) != 0 && (errno == EACCES || errno == EPERM);
}

namespace {
// The inode that the directory lists under name, 0 when it lists none. A listing
// comes from the file system itself, while a network client's cache of names may
// still lead a path, for a moment, to a file that another host has replaced.
ino_t ListedInode(const std::string& dir, const std::string& name) {
  DIR* d = opendir(dir.c_str());
  if (!d) return 0;
  ino_t ino = 0;
  while (dirent* e = readdir(d)) {
    if (name == e->d_name) {
      ino = e->d_ino;
      break;
    }
  }
  closedir(d);
  return ino;
}

// How long a guarded save waits for another one's lock, or for the name to lead to
// the file the directory lists: 100 tries, 50 ms apart.
constexpr int CurrentFileTries = 100;
constexpr long CurrentFileNapNs = 50L * 1000 * 1000;

// Opens the file that the directory lists as target now, locked for writing against
// every other guarded save of it (an unlockable one, as on a file this user may not
// write, is used unlocked); fd -1 and Ok when there is none.
int OpenCurrentLocked(const std::string& target, const std::string& dir, int& fd) {
  fd = -1;
  const std::string name = target.substr(target.rfind('/') + 1);
  for (int attempt = 0; attempt < CurrentFileTries; ++attempt) {
    if (attempt > 0) {
      timespec nap{0, CurrentFileNapNs};
      nanosleep(&nap, nullptr);
    }
    int f = open(target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    bool lockable = f >= 0;
    if (f < 0 && (errno == EACCES || errno == EPERM))
      f = open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (f < 0) {
      int e = errno;
      if (e != ENOENT && e != ESTALE) return ErrnoToDos(e);
      if (ListedInode(dir, name) == 0) return Ok;  // none: it is made anew
      continue;  // listed but not reached by its name yet
    }
    struct stat st;
    if (fstat(f, &st) != 0 || !S_ISREG(st.st_mode)) {
      close(f);
      return AccessDenied;
    }
    if (lockable) {
      struct flock lock {};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      if (fcntl(f, F_SETLK, &lock) != 0) {
        int e = errno;
        if (e == EAGAIN || e == EACCES || e == EINTR) {  // another save holds it
          close(f);
          continue;
        }
        // A file system without locks: the listing check below still holds.
      }
    }
    if (ListedInode(dir, name) != st.st_ino) {  // replaced since: the name is stale here
      close(f);
      continue;
    }
    fd = f;
    return Ok;
  }
  return AccessDenied;
}

// A save that is to check what it replaces: the check, and what it found.
struct Guard {
  const std::function<bool(bool, const std::string&)>& unchanged;
  bool& exists;
  std::string& current;
};

int Replace(const std::string& path, const std::string& data, bool ownerOnly, bool followLink,
            const Guard* guard = nullptr) {
  EnsureDrives();
  std::string target;
  int status = HostPath(path, target, true);
  if (status != Ok) return status;
  char real[PATH_MAX];
  struct stat st;
  if (lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (!followLink) return AccessDenied;
    // A linked file stays linked: the file it points to is the one replaced.
    if (realpath(target.c_str(), real)) target = real;
  }
  mode_t mode = 0644;
  bool existed = false;
  if (stat(target.c_str(), &st) == 0) {
    // A read-only file is kept, as DOS keeps it, though its directory would let the
    // rename replace it.
    if (!S_ISREG(st.st_mode) || ReadOnly(st)) return AccessDenied;
    mode = st.st_mode & 07777;
    existed = true;
  }
  if (ownerOnly) mode = 0600;
  size_t slash = target.rfind('/');
  std::string dir = slash == 0 ? "/" : target.substr(0, slash);
  // The file being replaced stays open and locked until the new one is in place.
  int held = -1;
  auto letGo = [&held] {
    if (held >= 0) close(held);
    held = -1;
  };
  if (guard) {
    status = OpenCurrentLocked(target, dir, held);
    if (status != Ok) return status;
    guard->exists = held >= 0;
    guard->current.clear();
    if (held >= 0 && (status = ReadAllFrom(held, guard->current)) != Ok) {
      letGo();
      return status;
    }
    if (!guard->unchanged(guard->exists, guard->current)) {
      letGo();
      return FileChangedSince;
    }
  }
  RemoveStaleTemps(dir);
  std::string temp;
  int fd = -1;
  status = CreateTemporary(dir, data, temp, fd);
  if (fd < 0) {
    letGo();
    return status;
  }
  // The replacement keeps the old file's owner where we may give it (as root); the
  // mode goes on after the owner, since changing the owner may clear set-id bits.
  // Without the right to give the owner, the group (a shared administrators' group)
  // is still kept where we belong to it.
  if (status == Ok && existed && (st.st_uid != geteuid() || st.st_gid != getegid()) &&
      fchown(fd, st.st_uid, st.st_gid) != 0)
    (void)fchown(fd, static_cast<uid_t>(-1), st.st_gid);
  if (status == Ok && fchmod(fd, mode) != 0) status = ErrnoToDos(errno);
  if (status == Ok && fsync(fd) != 0) status = ErrnoToDos(errno);
  if (close(fd) != 0 && status == Ok) status = ErrnoToDos(errno);
  if (status == Ok && guard && !guard->exists) {
    // None stood there: a file made meanwhile by another save is not replaced.
    if (link(temp.c_str(), target.c_str()) != 0) {
      status = errno == EEXIST ? FileChangedSince : ErrnoToDos(errno);
      if (status == FileChangedSince) {
        guard->exists = true;
        int made = open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (made >= 0) {
          ReadAllFrom(made, guard->current);
          close(made);
        }
      }
    }
    unlink(temp.c_str());
  } else if (status == Ok && rename(temp.c_str(), target.c_str()) != 0) {
    status = ErrnoToDos(errno);
  }
  letGo();
  if (status != Ok) {
    unlink(temp.c_str());
    return status;
  }
  int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  return Ok;
}
}  // namespace

int ReplaceFile(const std::string& path, const std::string& data, bool ownerOnly) {
  return Replace(path, data, ownerOnly, true);
}

int ReplaceFileNoFollow(const std::string& path, const std::string& data) {
  return Replace(path, data, false, false);
}

int ReplaceFileIfUnchanged(const std::string& path, const std::string& data,
                           const std::function<bool(bool, const std::string&)>& unchanged,
                           bool& exists, std::string& current) {
  const Guard guard{unchanged, exists, current};
  return Replace(path, data, false, false, &guard);
}

int WritePrivateFile(const std::string& path, const std::string& data) {
  EnsureDrives();
  std::string host;
  int status = HostPath(path, host, true);
  if (status != Ok) return status;
  // Only an ordinary file of our own is replaced: a link planted there is refused.
  struct stat st;
  if (lstat(host.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || st.st_uid != geteuid()))
    return AccessDenied;
  // A new file renamed into place: a shell still reading the old one keeps it whole.
  size_t slash = host.rfind('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : host.substr(0, slash);
  std::string temp;
  int fd = -1;
  status = CreateTemporary(dir, data, temp, fd);  // mode 0600: nobody else may read it
  if (fd < 0) return status;
  if (close(fd) != 0 && status == Ok) status = ErrnoToDos(errno);
  if (status == Ok && rename(temp.c_str(), host.c_str()) != 0) status = ErrnoToDos(errno);
  if (status != Ok) unlink(temp.c_str());
  return status;
}

std::string StatusReason(int status) {
  // Fixed texts, not strerror: the words must not change with the locale.
  switch (status) {
    case Ok: return "Success";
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
    default: return "Error " + std::to_string(status);
  }
}

int DeleteFile(const std::string& path) {
  EnsureDrives();
  std::string host;
  int status = HostPath(path, host);
  if (status != Ok) return status;
  struct stat st;
  if (lstat(host.c_str(), &st) != 0) return ErrnoToDos(errno);
  // DOS deletes no read-only file; the directory's permissions alone would let it go.
  if (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && ReadOnly(st)))
    return AccessDenied;
  if (unlink(host.c_str()) != 0) return ErrnoToDos(errno);
  return Ok;
}

}  // namespace platform
