// Whole-file reads and replacements on the host file system.
#include "platform/hostfs.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/vfs.h>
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
#include "platform/process.h"

namespace platform {

using namespace drivetable;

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

namespace {
// A file system whose client only caches what a server holds (NFS, SMB, FUSE clients
// such as GlusterFS's, Ceph, AFS, 9P): its writes and names need checking.
bool OnNetworkFileSystem(const std::string& dir) {
  struct statfs fs;
  if (statfs(dir.c_str(), &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL:      // NFS
    case 0x517BUL:      // SMB
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
    case 0x65735546UL:  // FUSE
    case 0x00C36400UL:  // Ceph
    case 0x5346414FUL:  // AFS
    case 0x01021997UL:  // 9P
    case 0x73757245UL:  // Coda
      return true;
    default:
      return false;
  }
}

ino_t ListedInode(const std::string& dir, const std::string& name, bool* link = nullptr);
void Nap(long nanoseconds) {
  timespec nap{0, nanoseconds};
  nanosleep(&nap, nullptr);
}
// How long a read waits for the name to lead to the file the directory lists: a
// network client keeps a name for a second or so (40 tries, 50 ms apart).
constexpr int ListedReadTries = 40;
constexpr long RetryNapNs = 50L * 1000 * 1000;
}  // namespace

int ReadListedFile(const std::string& path, std::string& data, int64_t maxBytes) {
  EnsureDrives();
  std::string host;
  int status = HostPath(path, host);
  if (status != Ok) return status;
  const size_t slash = host.rfind('/');
  const std::string dir = slash == 0 ? "/" : host.substr(0, slash);
  const std::string name = host.substr(slash + 1);
  const int64_t limit = std::min<int64_t>(maxBytes, ReadLimit);
  // On a local disk a name leads to the file the directory lists: no listing needed.
  const bool shared = OnNetworkFileSystem(dir);
  for (int attempt = 1;; ++attempt) {
    int fd = open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return ErrnoToDos(errno);
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      close(fd);
      return AccessDenied;
    }
    // A linked name leads elsewhere by design; a file system whose listing never
    // agrees is read as the path leads in the end.
    bool link = false;
    if (shared && attempt < ListedReadTries && ListedInode(dir, name, &link) != st.st_ino &&
        !link) {
      close(fd);
      Nap(RetryNapNs);
      continue;
    }
    if (st.st_size > limit) {
      close(fd);
      return NotEnoughMemory;
    }
    status = ReadAllFrom(fd, data);
    const int e = status == Ok || status == NotEnoughMemory ? 0 : errno;  // the read's
    close(fd);
    // A client may answer the open at once and make it on the server only at the
    // first read (GlusterFS's open-behind), which then finds the file gone when it
    // was replaced meanwhile: opened again by its name, it is the new one.
    if ((e == ENOENT || e == ESTALE) && attempt < ListedReadTries) {
      Nap(RetryNapNs);
      continue;
    }
    if (status == Ok && static_cast<int64_t>(data.size()) > limit) status = NotEnoughMemory;
    return status;
  }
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

namespace {

// The temporary sibling of a replacement: this prefix, mkstemp's six letters and
// digits, then "-" and who writes it (OwnerPart), so that a later save or start can
// tell the leftover of a killed save from a file that a save still writes. The
// bare prefix + six is the form of older programs, which names nobody.
const char TempPrefix[] = ".quadrant-";
constexpr size_t TempPrefixLength = sizeof TempPrefix - 1;
constexpr size_t TempNameLength = TempPrefixLength + 6;
constexpr size_t MaxHostPart = 64;

bool AllDigits(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The host's name as a part of a file name: letters, digits, "-", "_" and "." only.
std::string HostPart() {
  std::string host = common::Cp437ToUtf8(HostName());
  if (host.size() > MaxHostPart) host.resize(MaxHostPart);
  for (char& c : host)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
          c == '-' || c == '_' || c == '.'))
      c = '_';
  return host.empty() ? "_" : host;
}

// "HOST.PID.STAMP" of this process (the stamp empty where the system has none).
std::string OwnerPart() {
  static int pid = 0;
  static std::string stamp;
  if (pid != ProcessId()) {  // read once per process (a forked child is another)
    pid = ProcessId();
    stamp = ProcessStamp(pid);
  }
  return HostPart() + "." + std::to_string(pid) + "." + stamp;
}

struct TempOwner {
  bool named = false;  // the name says who wrote it
  std::string host;
  int pid = 0;
  std::string stamp;
};

bool IsTempName(const std::string& name, TempOwner& owner) {
  owner = {};
  if (name.size() < TempNameLength || name.compare(0, TempPrefixLength, TempPrefix) != 0)
    return false;
  for (size_t i = TempPrefixLength; i < TempNameLength; ++i) {
    char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
      return false;
  }
  if (name.size() == TempNameLength) return true;
  if (name[TempNameLength] != '-') return false;
  const std::string rest = name.substr(TempNameLength + 1);
  const size_t stampDot = rest.rfind('.');
  if (stampDot == std::string::npos || stampDot == 0) return false;
  const size_t pidDot = rest.rfind('.', stampDot - 1);
  if (pidDot == std::string::npos || pidDot == 0) return false;
  const std::string pid = rest.substr(pidDot + 1, stampDot - pidDot - 1);
  owner.stamp = rest.substr(stampDot + 1);
  if (pid.empty() || pid.size() > 9 || !AllDigits(pid) || !AllDigits(owner.stamp)) return false;
  owner.named = true;
  owner.host = rest.substr(0, pidDot);
  owner.pid = std::stoi(pid);
  return owner.pid > 0;
}

// Takes an entry of a directory away when it is a stale temporary (below).
struct TempSweep {
  const time_t now = time(nullptr);
  const std::string thisHost = HostPart();
  // True when name was a temporary file's (whether it went or not).
  bool Take(int dfd, const char* name) const {
    TempOwner owner;
    if (!IsTempName(name, owner)) return false;
    struct stat st;
    if (fstatat(dfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return true;
    if (!S_ISREG(st.st_mode) || st.st_uid != geteuid()) return true;
    const bool old = now - st.st_mtime >= StaleTempSeconds;  // a future stamp is young
    const bool ownerGone =
        owner.named && owner.host == thisHost && !ProcessAlive(owner.pid, owner.stamp);
    if (old || ownerGone) unlinkat(dfd, name, 0);
    return true;
  }
};

// A save killed before its rename leaves its temporary copy behind (as large as the
// file it was to replace). Only plain files of this user that no running save can
// still be writing are taken away: those of a process of this host that is gone,
// and any that nobody has written for StaleTempSeconds (another host's process
// cannot be asked after).
void RemoveStaleTemps(const std::string& dir) {
  int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return;
  DIR* d = fdopendir(dfd);
  if (!d) {
    close(dfd);
    return;
  }
  const TempSweep sweep;
  while (dirent* e = readdir(d)) sweep.Take(dfd, e->d_name);
  closedir(d);
}

}  // namespace

int ListOwnFiles(const std::string& dosDir, const std::string& prefix, std::vector<OwnFile>& files,
                 bool sweepTemporaries) {
  files.clear();
  std::string host;
  int status = HostPath(dosDir, host);
  if (status != Ok) return status;
  DIR* d = opendir(host.c_str());  // two calls fewer than open and fdopendir
  if (!d) return ErrnoToDos(errno);
  const int dfd = dirfd(d);
  const std::string want = common::UCase(common::Cp437ToUtf8(prefix));
  const time_t now = time(nullptr);
  const TempSweep sweep;
  while (dirent* e = readdir(d)) {
    if (sweepTemporaries && sweep.Take(dfd, e->d_name)) continue;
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

}  // namespace

namespace {
// A new temporary file in dir (mode 0600) holding data; fd stays open for the
// caller, -1 when it could not be made.
int CreateTemporary(const std::string& dir, const std::string& data, std::string& temp, int& fd) {
  const std::string owner = "-" + OwnerPart();
  temp = (dir == "/" ? "" : dir) + "/" + TempPrefix + "XXXXXX" + owner;
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  fd = mkstemps(name.data(), static_cast<int>(owner.size()));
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
ino_t ListedInode(const std::string& dir, const std::string& name, bool* link) {
  DIR* d = opendir(dir.c_str());
  if (!d) return 0;
  ino_t ino = 0;
  while (dirent* e = readdir(d)) {
    if (name == e->d_name) {
      ino = e->d_ino;
      if (link) *link = e->d_type == DT_LNK;
      break;
    }
  }
  closedir(d);
  return ino;
}

// How long a guarded save waits for another one's lock, or for the name to lead to
// the file the directory lists: 100 tries, 50 ms apart.
constexpr int CurrentFileTries = 100;

// Opens the file that the directory lists as target now, locked for writing against
// every other guarded save of it (an unlockable one, as on a file this user may not
// write, is used unlocked); fd -1 and Ok when there is none.
int OpenCurrentLocked(const std::string& target, const std::string& dir, int& fd) {
  fd = -1;
  const std::string name = target.substr(target.rfind('/') + 1);
  int waited = AccessDenied;  // what the last try waited for
  for (int attempt = 0; attempt < CurrentFileTries; ++attempt) {
    if (attempt > 0) Nap(RetryNapNs);
    int f = open(target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    bool lockable = f >= 0;
    if (f < 0 && (errno == EACCES || errno == EPERM))
      f = open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (f < 0) {
      int e = errno;
      if (e != ENOENT && e != ESTALE) return ErrnoToDos(e);
      if (ListedInode(dir, name) == 0) return Ok;  // none: it is made anew
      waited = StatusStaleName;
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
          waited = StatusLocked;
          continue;
        }
        // A file system without locks: the listing check below still holds.
      }
    }
    if (ListedInode(dir, name) != st.st_ino) {  // replaced since: the name is stale here
      close(f);
      waited = StatusStaleName;
      continue;
    }
    fd = f;
    return Ok;
  }
  return waited;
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
  bool found = lstat(target.c_str(), &st) == 0;
  if (found && S_ISLNK(st.st_mode)) {
    if (!followLink) return AccessDenied;
    // A linked file stays linked: the file it points to is the one replaced.
    if (realpath(target.c_str(), real)) target = real;
    found = stat(target.c_str(), &st) == 0;
  }
  mode_t mode = 0644;
  bool existed = false;
  if (found) {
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
  // The new file's bytes were synced before the rename, so a crash leaves the old
  // file or the new one whole; syncing the directory as well would only make the
  // rename itself outlast a crash, at a round trip to the server on a network
  // file system.
  if (status != Ok) unlink(temp.c_str());
  return status;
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

namespace {
int WriteAllAt(int fd, const char* bytes, size_t count, off_t at) {
  size_t done = 0;
  while (done < count) {
    ssize_t n = pwrite(fd, bytes + done, count - done, at + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrnoToDos(errno);
    }
    done += static_cast<size_t>(n);
  }
  return Ok;
}

// How much of a file's end a later start reads for its owner line.
constexpr size_t OwnerTailLength = 512;

// Writes an existing file of our own over in place, owner only, synced; a link or
// anything but an ordinary file of ours standing there is refused. The new end goes
// first: a write killed half-way leaves a file that still ends as one of the two
// versions does, with the line naming who holds it.
int WriteOwnInPlace(const std::string& host, const std::string& data) {
  int fd = open(host.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ELOOP ? AccessDenied : ErrnoToDos(errno);
  struct stat st;
  int status = Ok;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) status = AccessDenied;
  if (status == Ok && fchmod(fd, 0600) != 0) status = ErrnoToDos(errno);
  const size_t tail = std::min(data.size(), OwnerTailLength), head = data.size() - tail;
  if (status == Ok) status = WriteAllAt(fd, data.data() + head, tail, static_cast<off_t>(head));
  if (status == Ok) status = WriteAllAt(fd, data.data(), head, 0);
  if (status == Ok && ftruncate(fd, static_cast<off_t>(data.size())) != 0)
    status = ErrnoToDos(errno);
  if (status == Ok && fsync(fd) != 0) status = ErrnoToDos(errno);
  if (close(fd) != 0 && status == Ok) status = ErrnoToDos(errno);
  return status;
}
}  // namespace

int WritePrivateFile(const std::string& path, const std::string& data, bool inPlace) {
  EnsureDrives();
  std::string host;
  int status = HostPath(path, host, true);
  if (status != Ok) return status;
  // Only an ordinary file of our own is replaced: a link planted there is refused.
  struct stat st;
  const bool exists = lstat(host.c_str(), &st) == 0;
  if (exists && (!S_ISREG(st.st_mode) || st.st_uid != geteuid())) return AccessDenied;
  size_t slash = host.rfind('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : host.substr(0, slash);
  // On a local disk a file's bytes and names are the kernel's own: a new file renamed
  // into place, and a shell still reading the old one keeps it whole.
  if (!OnNetworkFileSystem(dir)) {
    std::string temp;
    int fd = -1;
    status = CreateTemporary(dir, data, temp, fd);  // mode 0600: nobody else may read it
    if (fd < 0) return status;
    if (close(fd) != 0 && status == Ok) status = ErrnoToDos(errno);
    // Over an old file the two are exchanged and the old one then removed: ext4 writes
    // a file renamed over another out at once (a disk write on every run), not one
    // exchanged. The name stands for the old file or the new one throughout.
    if (status == Ok && exists &&
        renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, host.c_str(), RENAME_EXCHANGE) == 0) {
      unlink(temp.c_str());
      return Ok;
    }
    if (status == Ok && rename(temp.c_str(), host.c_str()) != 0) status = ErrnoToDos(errno);
    if (status != Ok) unlink(temp.c_str());
    return status;
  }
  // Over a network the client may lose an acknowledged write or lead the name to a
  // replaced file for a while. Only a file that is there already is written in
  // place: made anew, it would stand empty, naming nobody, should the write be
  // killed before its bytes.
  for (int attempt = 1;; ++attempt) {
    if (inPlace && exists) {
      if ((status = WriteOwnInPlace(host, data)) != Ok) return status;
    } else {
      std::string temp;
      int fd = -1;
      status = CreateTemporary(dir, data, temp, fd);  // mode 0600: nobody else may read it
      if (fd < 0) return status;
      // Synced before the rename: a network client may acknowledge the writes and
      // even the close before the server has them (GlusterFS's flush-behind).
      if (status == Ok && fsync(fd) != 0) status = ErrnoToDos(errno);
      if (close(fd) != 0 && status == Ok) status = ErrnoToDos(errno);
      if (status == Ok && rename(temp.c_str(), host.c_str()) != 0) status = ErrnoToDos(errno);
      if (status != Ok) {
        unlink(temp.c_str());
        return status;
      }
    }
    // Read back by its name, as the shell reads the batch next: a network file system
    // may still lose or fail a file it acknowledged, and a batch that cannot be read
    // runs as nothing at all. Written once more before the failure is told.
    std::string back;
    int readStatus = Ok;
    int in = open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) {
      readStatus = ErrnoToDos(errno);
    } else {
      readStatus = ReadAllFrom(in, back);
      close(in);
    }
    if (readStatus == Ok && back == data) return Ok;
    if (attempt == 2) return readStatus != Ok ? readStatus : ErrnoToDos(EIO);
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
