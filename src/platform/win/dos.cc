// The DOS file services over Windows: the drive letters are Windows' own (C: is
// C:\), U: is the user's own directory for Quadrant (%LOCALAPPDATA%\Quadrant), and
// QUADRANT_DRIVES replaces the table. Windows matches names without regard to case
// already; a name that does not fit 8.3 is seen by its short name where the volume
// has one. Host paths are UTF-8 with "\".
#include "platform/win/system.h"

#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "common/cp437.h"
#include "common/text.h"
#include "platform/dos.h"
#include "platform/dosnames.h"
#include "platform/dosstatus.h"
#include "platform/drivetable.h"
#include "platform/headless.h"
#include "platform/process.h"
#include "platform/win/wintext.h"

namespace platform {

// What the drive table leaves to the host, and the file services' own helpers.
namespace drivetable {

using namespace dosnames;

using namespace dosstatus;

constexpr int64_t ReadLimit = 64LL * 1024 * 1024;  // bigger files are refused


// Codes without a case of their own, a sharing violation among them, come out as AccessDenied.
// Callers that need to tell those apart, such as RenameOver, must look at the Windows code itself.
int ErrorToDos(DWORD e) {
  switch (e) {
    case ERROR_FILE_NOT_FOUND: return FileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY: return PathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES: return TooManyOpenFiles;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return NotEnoughMemory;
    case ERROR_INVALID_DRIVE:
    case ERROR_NOT_READY: return InvalidDrive;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return StatusDiskFull;
    case ERROR_WRITE_PROTECT: return StatusWriteProtected;
    case ERROR_WRITE_FAULT: return WriteFault;
    default: return AccessDenied;
  }
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Absolute host path, "." and ".." folded, no trailing "\" but at a root.
std::string NormalizeHost(const std::string& path) {
  std::wstring wide = win::Wide(path);
  for (auto& c : wide)
    if (c == L'/') c = L'\\';
  // Asked without a buffer, the call returns the length including the closing null; the second
  // call returns it without. For "C:\A" that is 5 and then 4, hence the resize.
  DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  // A path Windows cannot expand is handed back as it came.
  if (n == 0) return path;
  std::wstring full(n, L'\0');
  n = GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
  full.resize(n);
  std::string out = win::Utf8(full);
  while (out.size() > 3 && out.back() == '\\') out.pop_back();
  // "C:" alone would mean the current directory of that drive, not its root.
  if (out.size() == 2 && out[1] == ':') out += '\\';
  return out;
}

// Joins the first count names only. A root that already ends in "\" gets no second one: "C:\" with
// A and B and a count of 1 gives "C:\A".
std::string JoinHost(const std::string& root, const Names& names, size_t count) {
  std::string out = root;
  for (size_t i = 0; i < count && i < names.size(); ++i) {
    if (out.empty() || out.back() != '\\') out += '\\';
    out += names[i];
  }
  return out;
}

std::string JoinHost(const std::string& root, const Names& names) {
  return JoinHost(root, names, names.size());
}

DWORD AttributesOf(const std::string& host) { return GetFileAttributesW(win::Wide(host).c_str()); }

bool Exists(const std::string& host) { return AttributesOf(host) != INVALID_FILE_ATTRIBUTES; }

bool IsDirectory(const std::string& host) {
  DWORD a = AttributesOf(host);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// A variable that is not set and one that is empty both give an empty text.
std::string EnvText(const wchar_t* name) {
  const wchar_t* v = _wgetenv(name);
  return v ? win::Utf8(v) : std::string();
}

// U: is made when first needed; only the directory itself, below an existing one.
void CheckUserDrive() {
  // Cleared first, so the check runs once for each InitDrives. Its outcome stays in
  // UserDriveRefusal, which Resolve and DriveRefusal read; an empty text means U: may be used.
  UserDrivePending = false;
  const std::string dir = DriveDirs[DriveIndex('U')];
  if (!IsDirectory(dir)) CreateDirectoryW(win::Wide(dir).c_str(), nullptr);
  // The attributes decide, not the result of the creation, so a directory that another process
  // made in the meantime is accepted.
  DWORD a = AttributesOf(dir);
  if (a == INVALID_FILE_ATTRIBUTES)
    UserDriveRefusal = "U: (" + dir + ") cannot be made: " +
                       common::Cp437ToUtf8(win::ErrorText(GetLastError()));
  else if (!(a & FILE_ATTRIBUTE_DIRECTORY))
    UserDriveRefusal = "U: (" + dir + ") is not a directory";
  else
    UserDriveRefusal.clear();
}

int Resolve(const std::string& dosPathIn, Resolved& r) {
  // Walks down from the drive's root one name at a time, gathering in r.names what it finds. Ok
  // means every part exists. FileNotFound means only the last is missing, and r then still tells
  // where it would be. A missing earlier part is PathNotFound.
  std::string dosPath = dosPathIn.substr(0, dosPathIn.find('\0'));
  if (dosPath.empty()) return PathNotFound;
  char letter = Current;
  std::string rest = dosPath;
  if (dosPath.size() >= 2 && dosPath[1] == ':') {
    letter = common::UCaseChar(dosPath[0]);
    rest = dosPath.substr(2);
  }
  if (!Mapped(letter)) return InvalidDrive;
  // The first path on U: triggers the check that InitDrives put off.
  if (letter == 'U' && UserDrivePending) CheckUserDrive();
  if (letter == 'U' && !UserDriveRefusal.empty()) return AccessDenied;
  r.letter = letter;
  r.root = DriveDirs[DriveIndex(letter)];
  const std::vector<PathPart> parts = DosPathParts(letter, rest, r.trailingSeparator);
  if (!IsDirectory(r.root)) return PathNotFound;
  std::string dir = r.root;
  for (size_t i = 0; i < parts.size(); ++i) {
    bool last = i + 1 == parts.size();
    // Parts marked host already hold a UTF-8 name; the others are CP437 text from the DOS path.
    std::string name = parts[i].host ? parts[i].name : common::Cp437ToUtf8(parts[i].name);
    // DOS takes "NAME." for "NAME"; a name with a wildcard or a stray separator
    // names nothing.
    if (name.size() > 1 && name.back() == '.' && name != "..") name.pop_back();
    // Set before the existence test, because GetAttributes looks at it for wildcards when the file
    // is not found.
    if (last) r.lastDos = parts[i].host ? DosName(parts[i].name) : parts[i].name;
    // On NTFS a colon inside a name would reach a named stream of a file, so such a name is
    // treated as not existing.
    const bool usable = parts[i].host || (!HasWildcard(parts[i].name) &&
                                          parts[i].name.find(':') == std::string::npos);
    std::string path = JoinHost(dir, {name});
    if (!usable || !Exists(path)) {
      if (!last) return PathNotFound;
      // A name that does not exist yet is taken in lower case, so a new file asked for as
      // "REPORT.TXT" is created as "report.txt".
      r.names.push_back(parts[i].host ? name : common::Cp437ToUtf8(common::LCase(parts[i].name)));
      if (r.names.back().size() > 1 && r.names.back().back() == '.') r.names.back().pop_back();
      return FileNotFound;
    }
    r.names.push_back(name);
    dir = path;
    // A file in the middle of a path is a path error, not a missing file.
    if (!last && !IsDirectory(dir)) return PathNotFound;
  }
  return Ok;
}

// An ordinal comparison without case, close to how Windows compares file names and independent of
// the user's language settings.
bool SameText(const std::string& a, const std::string& b) {
  return CompareStringOrdinal(win::Wide(a).c_str(), -1, win::Wide(b).c_str(), -1, TRUE) ==
         CSTR_EQUAL;
}

// Turns a host path back into a drive letter and names. Of several roots that contain the path,
// the longest wins: with C: on "C:\" and D: on "C:\WORK", the path "C:\WORK\A" is D: with the name
// A. Between equal roots the first letter stays.
bool LocateHost(const std::string& hostPath, char& letter, Names& names) {
  const std::string path = NormalizeHost(hostPath);
  size_t bestLen = 0;
  bool found = false;
  for (char l = 'A'; l <= 'Z'; ++l) {
    if (!Mapped(l)) continue;
    const std::string& root = DriveDirs[DriveIndex(l)];
    const bool rootEnds = root.back() == '\\';
    // The character after the root must be a separator, otherwise "C:\WORKER" would count as lying
    // below "C:\WORK". A root such as "C:\" brings its own.
    bool prefix = SameText(path, root) ||
                  (path.size() > root.size() && SameText(path.substr(0, root.size()), root) &&
                   (rootEnds || path[root.size()] == '\\'));
    if (!prefix || (found && root.size() <= bestLen)) continue;
    found = true;
    bestLen = root.size();
    letter = l;
    names = common::Pieces(path.size() > root.size() ? path.substr(root.size()) : "", '\\');
  }
  return found;
}

// Keeps the process's current directory in step with the DOS one. If that directory is gone, the
// drive's root is used instead.
void FollowCurrentDrive() {
  int i = DriveIndex(Current);
  if (!i || DriveDirs[i].empty()) return;
  std::string host = JoinHost(DriveDirs[i], DriveCwd[i]);
  if (!SetCurrentDirectoryW(win::Wide(host).c_str()))
    SetCurrentDirectoryW(win::Wide(DriveDirs[i]).c_str());
}

// The program's own file, or the file a test stands in for it (process.cc).
std::string SelfExe() { return ProgramHostFile(); }

void StampOf(const FILETIME& written, uint16_t& time, uint16_t& date) {
  // DOS stamps are local time, while Windows keeps file times in UTC.
  FILETIME local;
  SYSTEMTIME st{};
  FileTimeToLocalFileTime(&written, &local);
  FileTimeToSystemTime(&local, &st);
  DosStamp(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, time, date);
}

Entry EntryOf(const std::string& dosName, const WIN32_FIND_DATAW& fd) {
  Entry e;
  const bool dir = fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
  e.attribute = dir ? 0x10 : 0;
  if (fd.dwFileAttributes & FILE_ATTRIBUTE_READONLY) e.attribute |= ReadOnlyAttribute;
  StampOf(fd.ftLastWriteTime, e.time, e.date);
  uint64_t size = (uint64_t(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
  // The size field has 32 bits: a file of 5 GiB is reported as 0xFFFFFFFF, and a directory as 0.
  e.size = dir ? 0 : size > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
  e.name = dosName;
  return e;
}

// An entry as a directory reports it: its own name where that fits 8.3, else the
// short name Windows keeps for DOS (none on volumes without them).
bool DosNameOf(const WIN32_FIND_DATAW& fd, std::string& dosName) {
  std::string name = win::Utf8(fd.cFileName);
  // The dot entries come from DotEntries instead, which knows when a search should show them.
  if (name == "." || name == "..") return false;
  if (FitsDos(name, dosName)) return true;
  return fd.cAlternateFileName[0] && FitsDos(win::Utf8(fd.cAlternateFileName), dosName);
}

// The entries of a directory that a search shows, in name order.
int ListDirectory(const std::string& dir, const std::string& tmpl, int attributes,
                  std::vector<Entry>& out, bool firstOnly) {
  WIN32_FIND_DATAW fd;
  // Everything is listed and then matched by TemplateMatches, because Windows' own wildcard rules
  // differ from those of DOS.
  std::string pattern = JoinHost(dir, {"*"});
  HANDLE h = FindFirstFileExW(win::Wide(pattern).c_str(), FindExInfoStandard, &fd,
                              FindExSearchNameMatch, nullptr, 0);
  if (h == INVALID_HANDLE_VALUE) {
    DWORD e = GetLastError();
    if (e == ERROR_FILE_NOT_FOUND || e == ERROR_NO_MORE_FILES) return Ok;
    int status = ErrorToDos(e);
    // A directory that cannot be found is a path error; FileNotFound would read as a search
    // without a match.
    return status == FileNotFound ? PathNotFound : status;
  }
  do {
    std::string dosName;
    if (!DosNameOf(fd, dosName)) continue;
    const DWORD a = fd.dwFileAttributes;
    // Bits of the search attribute: 0x10 asks for directories, 0x02 for hidden and 0x04 for system
    // files. Without them such entries are passed over.
    if ((a & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & 0x10)) continue;
    // Hidden and system files are shown only when the search asks for them, as DOS
    // shows them.
    if ((a & FILE_ATTRIBUTE_HIDDEN) && !(attributes & 0x02)) continue;
    if ((a & FILE_ATTRIBUTE_SYSTEM) && !(attributes & 0x04)) continue;
    if (!TemplateMatches(tmpl, FcbForm(dosName))) continue;
    out.push_back(EntryOf(dosName, fd));
    // Enough for FindAnyFile, which asks only whether something matches. The entry kept is the
    // first Windows delivers, not the first by name.
    if (firstOnly) break;
  } while (FindNextFileW(h, &fd));
  FindClose(h);
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return Ok;
}

// The number of searches that can be under way at once. A newer search takes over the slot of the
// one 16 before it: generations 1 and 17 both use slot 1.
constexpr int SearchSlots = 16;
// A listing taken whole by FindFirstFile and handed out one by one. The caller's DTA holds only
// the generation and the count delivered, so the entries must live here.
struct Search {
  uint32_t generation = 0;
  std::vector<Entry> entries;
  size_t next = 0;
};
Search Searches[SearchSlots];
// Starts at 1 because generation 0 marks a free slot.
uint32_t NextGeneration = 1;

// "." and ".." of a sub-directory, when the search asks for directories.
void DotEntries(const Resolved& r, const std::string& dir, const std::string& tmpl,
                int attributes, std::vector<Entry>& out) {
  // A root has no dot entries, and without names there would be no parent to work out below.
  if (!(attributes & 0x10) || r.names.empty()) return;
  // The parent is the same path less its last name; for a directory directly below the root it is
  // the root itself.
  const std::string paths[2] = {dir, JoinHost(r.root, r.names, r.names.size() - 1)};
  const char* names[2] = {".", ".."};
  for (int i = 0; i < 2; ++i) {
    if (!TemplateMatches(tmpl, FcbForm(names[i]))) continue;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(win::Wide(paths[i]).c_str(), GetFileExInfoStandard, &data)) continue;
    Entry e;
    e.attribute = 0x10;
    StampOf(data.ftLastWriteTime, e.time, e.date);
    e.name = names[i];
    out.push_back(e);
  }
}

// Opens an ordinary file; directories and devices are refused.
int OpenRegular(const std::string& path, HANDLE& h, int64_t& size) {
  EnsureDrives();
  std::string host;
  int status = HostPath(path, host);
  if (status != Ok) return status;
  // On Ok the caller owns the handle and must close it. Sharing read, write and delete means that
  // this reading does not stop others from changing, renaming or deleting the file.
  h = CreateFileW(win::Wide(host).c_str(), GENERIC_READ,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    // Saved first, because IsDirectory calls Windows again and may replace the error.
    DWORD e = GetLastError();
    return IsDirectory(host) ? AccessDenied : ErrorToDos(e);
  }
  LARGE_INTEGER li{};
  // Refuses what opens like a file but is none, such as a pipe or a console device.
  if (GetFileType(h) != FILE_TYPE_DISK || !GetFileSizeEx(h, &li)) {
    CloseHandle(h);
    return AccessDenied;
  }
  size = li.QuadPart;
  return Ok;
}

// Reads from the handle's current position, at most 1 MiB a call. A file that has shrunk since its
// size was taken ends early with shorter data; bytes added since then are not read.
int ReadAll(HANDLE h, std::string& data, int64_t count) {
  data.assign(static_cast<size_t>(count), '\0');
  size_t done = 0;
  while (done < data.size()) {
    DWORD got = 0;
    DWORD want = static_cast<DWORD>(std::min<size_t>(data.size() - done, 1 << 20));
    if (!ReadFile(h, data.data() + done, want, &got, nullptr)) return ErrorToDos(GetLastError());
    if (got == 0) break;
    done += got;
  }
  data.resize(done);
  return Ok;
}

// The temporary sibling of a replacement, and the old copy of a program file
// that was running when it was replaced.
const char TempPrefix[] = "~quadrant-";
// RenameOver adds random digits to this, and RemoveAsideCopies finds the leftovers by it, so both
// depend on the same text.
const char AsideSuffix[] = ".old-";

// "C:\A" gives "C:\", not "C:", which would mean that drive's current directory. A bare name gives
// ".".
std::string DirOf(const std::string& host) {
  size_t slash = host.find_last_of("\\/");
  if (slash == std::string::npos) return ".";
  std::string dir = host.substr(0, slash);
  if (dir.size() == 2 && dir[1] == ':') dir += '\\';
  return dir;
}

// Temporary files of saves killed before their rename, older than any save.
void RemoveStaleTemps(const std::string& dir) {
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW(win::Wide(JoinHost(dir, {std::string(TempPrefix) + "*"})).c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return;
  FILETIME nowFt;
  GetSystemTimeAsFileTime(&nowFt);
  const uint64_t now = (uint64_t(nowFt.dwHighDateTime) << 32) | nowFt.dwLowDateTime;
  do {
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const uint64_t written = (uint64_t(fd.ftLastWriteTime.dwHighDateTime) << 32) |
                             fd.ftLastWriteTime.dwLowDateTime;
    // File times count units of 100 ns, 10,000,000 to the second. The age test spares the
    // temporary of a save still going on elsewhere, and a stamp in the future counts as fresh.
    if (now < written || (now - written) / 10000000ull < uint64_t(StaleTempSeconds)) continue;
    DeleteFileW(win::Wide(JoinHost(dir, {win::Utf8(fd.cFileName)})).c_str());
  } while (FindNextFileW(h, &fd));
  FindClose(h);
}

// Access for this user and the system alone, not inherited from the directory
// ("" when the user cannot be told).
const std::wstring& OwnerOnlySddl() {
  // Worked out once and kept. A failure is kept too, as an empty text.
  static std::wstring sddl;
  static bool done = false;
  if (done) return sddl;
  done = true;
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return sddl;
  DWORD size = 0;
  // This first call fails on purpose and only tells how many bytes are needed.
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size ? size : 1);
  wchar_t* sid = nullptr;
  if (size && GetTokenInformation(token, TokenUser, buffer.data(), size, &size) &&
      ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &sid)) {
    // D:P is an access list that takes nothing from the directory above. FA grants full access,
    // once to the user's SID and once to SY, the system account.
    sddl = L"D:P(A;;FA;;;" + std::wstring(sid) + L")(A;;FA;;;SY)";
    LocalFree(sid);
  }
  CloseHandle(token);
  return sddl;
}

// A new file in dir holding data; ownerOnly: only its owner (and the system) may
// open it.
int CreateTemporary(const std::string& dir, const std::string& data, bool ownerOnly,
                    std::string& temp) {
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, FALSE};
  PSECURITY_DESCRIPTOR sd = nullptr;
  const std::wstring& sddl = OwnerOnlySddl();
  if (ownerOnly && !sddl.empty() &&
      ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &sd,
                                                           nullptr))
    sa.lpSecurityDescriptor = sd;
  int status = AccessDenied;
  // Only a clash of names leads to another try, at most 16 in all. Any other error ends the loop
  // at once.
  for (int attempt = 0; attempt < 16; ++attempt) {
    temp = JoinHost(dir, {std::string(TempPrefix) + common::LCase(RandomHex(8)) + ".tmp"});
    // CREATE_NEW never opens an existing file, and the share mode of 0 keeps others out until the
    // data is complete.
    HANDLE h = CreateFileW(win::Wide(temp).c_str(), GENERIC_WRITE, 0,
                           sa.lpSecurityDescriptor ? &sa : nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      DWORD e = GetLastError();
      if (e == ERROR_FILE_EXISTS || e == ERROR_ALREADY_EXISTS) continue;
      status = ErrorToDos(e);
      break;
    }
    status = Ok;
    size_t done = 0;
    while (status == Ok && done < data.size()) {
      DWORD wrote = 0;
      DWORD want = static_cast<DWORD>(std::min<size_t>(data.size() - done, 1 << 20));
      // A write that succeeds with 0 bytes counts as a failure, otherwise the loop would not end.
      if (!WriteFile(h, data.data() + done, want, &wrote, nullptr) || wrote == 0)
        status = ErrorToDos(GetLastError());
      done += wrote;
    }
    // The data is flushed before the caller renames the file, so the final name does not come to
    // stand for contents still in memory.
    if (status == Ok && !FlushFileBuffers(h)) status = ErrorToDos(GetLastError());
    CloseHandle(h);
    // A failed file is removed here, so a caller has to delete temp only when its own rename
    // fails.
    if (status != Ok) DeleteFileW(win::Wide(temp).c_str());
    break;
  }
  if (sd) LocalFree(sd);
  return status;
}

// Renames temp over target. A program file that is running cannot be replaced:
// it is moved aside first (the next start removes the old copy).
int RenameOver(const std::string& temp, const std::string& targetAsNamed) {
  // The file keeps the spelling it has on disk, whatever case the program used.
  std::string target = targetAsNamed;
  WIN32_FIND_DATAW fd;
  HANDLE found = FindFirstFileW(win::Wide(target).c_str(), &fd);
  if (found != INVALID_HANDLE_VALUE) {
    FindClose(found);
    // Asked for "report.txt" where the disk has "Report.TXT", the rename goes to "Report.TXT".
    target = JoinHost(DirOf(target), {win::Utf8(fd.cFileName)});
  }
  const std::wstring from = win::Wide(temp), to = win::Wide(target);
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return Ok;
  // Both codes can mean that the file is running or held open. Moving the old file aside is tried
  // only for them, and only if the target exists.
  DWORD e = GetLastError();
  if ((e == ERROR_ACCESS_DENIED || e == ERROR_SHARING_VIOLATION) && Exists(target)) {
    const std::wstring aside = win::Wide(target + AsideSuffix + common::LCase(RandomHex(6)));
    // The old file gives up its name first, since the second move has no permission to replace.
    // Between the two moves no file has that name.
    if (MoveFileExW(to.c_str(), aside.c_str(), MOVEFILE_WRITE_THROUGH)) {
      if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) {
        // Goes at once where nothing holds it, else once the last holder closes it
        // (a running program file stays until the next start removes it).
        DeleteFileW(aside.c_str());
        return Ok;
      }
      // Taken before the old file is moved back, because that call may change the last error; the
      // caller should learn why the new file could not take the name.
      e = GetLastError();
      MoveFileExW(aside.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH);
    }
  }
  return ErrorToDos(e);
}

// Old copies of the program file left by a save while it ran.
void RemoveAsideCopies(const std::string& exe) {
  if (exe.empty()) return;
  const std::string dir = DirOf(exe);
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW(win::Wide(exe + AsideSuffix + "*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    // A copy that is still running cannot be deleted. That failure is passed over, and a later
    // start tries again.
    DeleteFileW(win::Wide(JoinHost(dir, {win::Utf8(fd.cFileName)})).c_str());
  } while (FindNextFileW(h, &fd));
  FindClose(h);
}

// Any reparse point counts, so junctions are covered as well as symbolic links.
bool IsLink(const std::string& host) {
  DWORD a = AttributesOf(host);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Writes a complete new file beside the target and renames it into place. A failure while writing
// therefore leaves the old contents untouched. The temporary must be in the same directory,
// because the move is not allowed to copy between volumes.
int Replace(const std::string& path, const std::string& data, bool ownerOnly, bool followLink) {
  EnsureDrives();
  std::string target;
  int status = HostPath(path, target, true);
  if (status != Ok) return status;
  if (IsLink(target) && !followLink) return AccessDenied;
  DWORD a = AttributesOf(target);
  // A target that does not exist is fine. A directory or a read-only file is refused here, before
  // anything is written.
  if (a != INVALID_FILE_ATTRIBUTES &&
      ((a & FILE_ATTRIBUTE_DIRECTORY) || (a & FILE_ATTRIBUTE_READONLY)))
    return AccessDenied;
  const std::string dir = DirOf(target);
  RemoveStaleTemps(dir);
  std::string temp;
  status = CreateTemporary(dir, data, ownerOnly, temp);
  if (status != Ok) return status;
  status = RenameOver(temp, target);
  if (status != Ok) DeleteFileW(win::Wide(temp).c_str());
  return status;
}

}  // namespace drivetable

using namespace drivetable;

// ---- drive table ----

void InitDrives() {
  std::string startDir;
  {
    // The length includes the closing null on the first call and leaves it out on the second, as
    // in NormalizeHost.
    DWORD n = GetCurrentDirectoryW(0, nullptr);
    std::wstring buf(n, L'\0');
    n = GetCurrentDirectoryW(n, buf.data());
    buf.resize(n);
    startDir = win::Utf8(buf);
  }
  StartDir = startDir;
  ClearDrives();
  DrivesReady = true;
  const std::string table = EnvText(L"QUADRANT_DRIVES");
  // The variable replaces the whole table: no U: is added and no old program copies are removed.
  // Started in "C:\HOME", the value "C=C:\WORK,D=data" puts C: on "C:\WORK" and D: on
  // "C:\HOME\data".
  if (!table.empty()) {
    size_t start = 0;
    while (start <= table.size()) {
      size_t end = table.find(',', start);
      if (end == std::string::npos) end = table.size();
      std::string item = table.substr(start, end - start);
      // An item without a valid letter, the "=" or a directory is passed over without a message.
      if (item.size() >= 3 && item[1] == '=' && DriveIndex(item[0])) {
        std::string dir = item.substr(2);
        // "\dir" is on the current drive, "D:dir" on D:; only "dir" counts from here.
        const bool absolute = IsSeparator(dir[0]) || (dir.size() >= 2 && dir[1] == ':');
        if (!absolute && !startDir.empty()) dir = startDir + "\\" + dir;
        SetDrive(item[0], dir);
      }
      start = end + 1;
    }
  } else {
    // Bit 0 stands for A:, so a mask of 0x0C gives C: and D:.
    DWORD drives = GetLogicalDrives();
    for (int i = 0; i < 26; ++i)
      if (drives & (1u << i)) SetDrive(static_cast<char>('A' + i), std::string(1, 'A' + i) + ":\\");
    std::string local = EnvText(L"LOCALAPPDATA");
    if (local.empty()) {
      std::string profile = EnvText(L"USERPROFILE");
      if (!profile.empty()) local = profile + "\\AppData\\Local";
    }
    // U: is mapped only if its parent directory exists, since CheckUserDrive creates just the last
    // level.
    if (!local.empty() && IsDirectory(local)) {
      SetDrive('U', local + "\\Quadrant");
      // The directory is not made until something uses U:, so merely starting the program leaves
      // no trace on the disk.
      UserDrivePending = true;
    }
    RemoveAsideCopies(SelfExe());
  }
  StartOn(startDir);
}

// The reason U: cannot be used, empty if it can; every other letter gives an empty text. Asking
// also runs the check that is still pending, and so may create the directory.
std::string DriveRefusal(char letter) {
  EnsureDrives();
  if (common::UCaseChar(letter) != 'U') return {};
  if (UserDrivePending) CheckUserDrive();
  return UserDriveRefusal;
}

int GetAttributes(const std::string& path, int& attributes) {
  EnsureDrives();
  Resolved r;
  int status = Resolve(path, r);
  if (status == FileNotFound) {
    // A missing last name that holds a wildcard or a forbidden character could not be a file at
    // all, so the path is reported as wrong.
    if (HasWildcard(r.lastDos) || HasBadChar(r.lastDos)) return PathNotFound;
    return FileNotFound;
  }
  if (status != Ok) return status;
  DWORD a = AttributesOf(JoinHost(r.root, r.names));
  if (a == INVALID_FILE_ATTRIBUTES) return ErrorToDos(GetLastError());
  // "A.TXT\" names a directory, so it does not match a file called A.TXT.
  if (r.trailingSeparator && !(a & FILE_ATTRIBUTE_DIRECTORY)) return PathNotFound;
  // Only the directory and read-only bits are reported; hidden and system are left out.
  attributes = (a & FILE_ATTRIBUTE_DIRECTORY) ? 0x10 : 0;
  if (a & FILE_ATTRIBUTE_READONLY) attributes |= ReadOnlyAttribute;
  return Ok;
}

int FindFirstFile(const std::string& patternIn, int attributes, std::string& dta, bool) {
  // Cleared at once, so after a failure the caller holds generation 0, which FindNextFile answers
  // with NoMoreFiles.
  dta.assign(DtaLength, '\0');
  Resolved r;
  std::string dir, tmpl;
  int status = OpenSearch(patternIn, r, dir, tmpl);
  if (status != Ok) return status;
  std::vector<Entry> entries;
  DotEntries(r, dir, tmpl, attributes, entries);
  // Listed apart from the dot entries because ListDirectory sorts everything in the vector it is
  // given; this way "." and ".." stay in front.
  std::vector<Entry> listed;
  status = ListDirectory(dir, tmpl, attributes, listed, false);
  if (status != Ok) return status;
  entries.insert(entries.end(), listed.begin(), listed.end());
  if (entries.empty()) return NoMoreFiles;
  uint32_t generation = NextGeneration++;
  // After 2^32 searches the counter skips 0, which means a free slot.
  if (NextGeneration == 0) NextGeneration = 1;
  Search& s = Searches[generation % SearchSlots];
  s = Search{};
  s.generation = generation;
  s.entries = std::move(entries);
  // Entry 0 goes out with this call, so next is 1, the same number written at offset 17 of the
  // DTA.
  s.next = 1;
  // Layout of the DTA: byte 0 the drive, 1 to 11 the template, 12 the attributes, 13 to 16 the
  // generation, 17 to 20 the number delivered. FindNextFile reads the last two back.
  dta[0] = static_cast<char>(DriveIndex(r.letter));
  for (int i = 0; i < 11; ++i) dta[1 + i] = tmpl[i];
  dta[12] = static_cast<char>(attributes);
  PutLe(dta, 13, generation, 4);
  PutLe(dta, 17, 1, 4);
  FillDta(dta, s.entries[0]);
  return Ok;
}

// Answers like FindFirstFile but takes no search slot, so it cannot push out a search under way.
int FindAnyFile(const std::string& pattern, int attributes) {
  Resolved r;
  std::string dir, tmpl;
  int status = OpenSearch(pattern, r, dir, tmpl);
  if (status != Ok) return status;
  std::vector<Entry> entries;
  DotEntries(r, dir, tmpl, attributes, entries);
  if (!entries.empty()) return Ok;
  status = ListDirectory(dir, tmpl, attributes, entries, true);
  if (status != Ok) return status;
  return entries.empty() ? NoMoreFiles : Ok;
}

void CompleteFindData(std::string&) {}  // a listing on Windows has every detail

int FindNextFile(std::string& dta) {
  if (dta.size() < static_cast<size_t>(DtaLength)) return NoMoreFiles;
  uint32_t generation = GetLe(dta, 13, 4);
  uint32_t delivered = GetLe(dta, 17, 4);
  Search& s = Searches[generation % SearchSlots];
  // The DTA must belong to the search now in the slot and stand at its latest position. If the
  // slot was taken over, or an older copy of the DTA comes back (1 delivered when next is already
  // 2), the search is over.
  if (generation == 0 || s.generation != generation || delivered != s.next) return NoMoreFiles;
  if (s.next >= s.entries.size()) {
    // Frees the list and sets the generation to 0, so further calls with this DTA also end here.
    s = Search{};
    return NoMoreFiles;
  }
  FillDta(dta, s.entries[s.next++]);
  PutLe(dta, 17, static_cast<uint32_t>(s.next), 4);
  return Ok;
}

// Drive 0 is the current one, 1 is A: and 26 is Z:. The result is in bytes, or -1 for a number out
// of range, a letter without a directory or a drive that gives no answer.
int64_t DiskFreeSpace(int drive) {
  EnsureDrives();
  char letter = drive == 0 ? Current : static_cast<char>('A' + drive - 1);
  if (drive < 0 || drive > 26 || !Mapped(letter)) return -1;
  ULARGE_INTEGER available{};
  // The first result is what this user may still use, which a quota can make less than the free
  // space of the volume.
  if (!GetDiskFreeSpaceExW(win::Wide(DriveDirs[DriveIndex(letter)]).c_str(), &available, nullptr,
                           nullptr))
    return -1;
  const unsigned long long top = 0x7FFFFFFFFFFFFFFFULL;
  return static_cast<int64_t>(available.QuadPart > top ? top : available.QuadPart);
}

std::string ProgramHostDir() {
  std::string exe = SelfExe();
  // Without a separator there is no directory to name, and DirOf would answer ".".
  if (exe.find_last_of("\\/") == std::string::npos) return {};
  return common::Utf8ToCp437(DirOf(exe));
}

int ReadWholeFile(const std::string& path, std::string& data) {
  return ReadListedFile(path, data, ReadLimit);
}

// Windows opens a name as the directory lists it: no client keeps a replaced file
// under it, so this is the plain read with the caller's limit.
int ReadListedFile(const std::string& path, std::string& data, int64_t maxBytes) {
  HANDLE h;
  int64_t size = 0;
  int status = OpenRegular(path, h, size);
  if (status != Ok) return status;
  // Checked before ReadAll reserves memory for the whole size. The smaller of the two limits
  // applies, so a caller cannot go beyond ReadLimit.
  if (size > std::min<int64_t>(maxBytes, ReadLimit)) {
    CloseHandle(h);
    return NotEnoughMemory;
  }
  status = ReadAll(h, data, size);
  CloseHandle(h);
  return status;
}

int ReadFileTail(const std::string& path, int maxBytes, std::string& data) {
  HANDLE h;
  int64_t size = 0;
  int status = OpenRegular(path, h, size);
  if (status != Ok) return status;
  // With 1000 bytes and a maximum of 300, reading starts at 700. A negative maximum or a shorter
  // file starts at 0.
  int64_t from = maxBytes < 0 || size <= maxBytes ? 0 : size - maxBytes;
  LARGE_INTEGER at{};
  at.QuadPart = from;
  if (!SetFilePointerEx(h, at, nullptr, FILE_BEGIN)) {
    CloseHandle(h);
    return AccessDenied;
  }
  status = ReadAll(h, data, size - from);
  CloseHandle(h);
  return status;
}

namespace {
// The user this process runs as (its token's SID), empty when it cannot be told.
const std::vector<unsigned char>& OwnUser() {
  // Worked out on first use and kept. The SID is a pointer into this same buffer, which stays
  // valid because returning the vector hands over its storage; a copy would still point into the
  // original.
  static const std::vector<unsigned char> user = [] {
    std::vector<unsigned char> buffer;
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return buffer;
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    buffer.resize(size);
    if (!size || !GetTokenInformation(token, TokenUser, buffer.data(), size, &size))
      buffer.clear();
    CloseHandle(token);
    return buffer;
  }();
  return user;
}

bool OwnedByUser(const std::string& host) {
  const std::vector<unsigned char>& user = OwnUser();
  // If the user cannot be told, no file counts as the user's own.
  if (user.empty()) return false;
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  std::wstring wide = win::Wide(host);
  if (GetNamedSecurityInfoW(wide.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                            nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
    return false;
  // owner points into the descriptor, so the comparison has to come before LocalFree.
  const bool own =
      owner && EqualSid(owner, reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid);
  LocalFree(descriptor);
  return own;
}
}  // namespace

int ListOwnFiles(const std::string& dosDir, const std::string& prefix, std::vector<OwnFile>& files,
                 bool sweepTemporaries) {
  files.clear();
  EnsureDrives();
  std::string host;
  int status = HostPath(dosDir, host);
  if (status != Ok) return status;
  // Swept before the listing starts, so the files removed do not turn up in it.
  if (sweepTemporaries) RemoveStaleTemps(host);
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileExW(win::Wide(JoinHost(host, {"*"})).c_str(), FindExInfoStandard, &fd,
                              FindExSearchNameMatch, nullptr, 0);
  if (h == INVALID_HANDLE_VALUE) {
    DWORD e = GetLastError();
    return e == ERROR_FILE_NOT_FOUND || e == ERROR_NO_MORE_FILES ? Ok : ErrorToDos(e);
  }
  // Both sides are upper-cased UTF-8, so the prefix matches whatever its case.
  const std::string want = common::UCase(common::Cp437ToUtf8(prefix));
  FILETIME nowFt;
  GetSystemTimeAsFileTime(&nowFt);
  const uint64_t now = (uint64_t(nowFt.dwHighDateTime) << 32) | nowFt.dwLowDateTime;
  do {
    std::string name = win::Utf8(fd.cFileName);
    if (name.size() < want.size() || common::UCase(name.substr(0, want.size())) != want) continue;
    if (fd.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
    // Asked last because it takes a further call to Windows for each file; name and type have
    // already ruled out the rest.
    if (!OwnedByUser(JoinHost(host, {name}))) continue;
    const uint64_t written =
        (uint64_t(fd.ftLastWriteTime.dwHighDateTime) << 32) | fd.ftLastWriteTime.dwLowDateTime;
    // The second value is the age in seconds since the last write; a stamp in the future gives 0.
    files.push_back({common::Utf8ToCp437(name),
                     now > written ? static_cast<int64_t>((now - written) / 10000000) : 0});
  } while (FindNextFileW(h, &fd));
  FindClose(h);
  return Ok;
}

int64_t FileSize(const std::string& path) {
  EnsureDrives();
  std::string host;
  if (HostPath(path, host) != Ok) return -1;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  // A missing file, a directory and a path that does not resolve all give -1, which keeps them
  // apart from an empty file with size 0.
  if (!GetFileAttributesExW(win::Wide(host).c_str(), GetFileExInfoStandard, &data)) return -1;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -1;
  return static_cast<int64_t>((uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
}

bool ReplaceForbidden(const std::string& path) {
  EnsureDrives();
  std::string target;
  // A path that cannot be resolved is not called forbidden; the save itself will report what is
  // wrong.
  if (HostPath(path, target) != Ok) return false;
  DWORD a = AttributesOf(target);
  if (a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY) &&
      (a & FILE_ATTRIBUTE_READONLY))
    return true;
  // Whether the directory takes a new file is only known by trying one.
  std::string probe = JoinHost(DirOf(target), {std::string(TempPrefix) + "probe" +
                                                common::LCase(RandomHex(6)) + ".tmp"});
  // The file deletes itself when its handle closes. Should it be left behind all the same, its
  // name starts with TempPrefix, so RemoveStaleTemps finds it later.
  HANDLE h = CreateFileW(win::Wide(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    CloseHandle(h);
    return false;
  }
  // Only a refusal of access counts. Other failures, a full disk for instance, are left for the
  // save to report.
  return GetLastError() == ERROR_ACCESS_DENIED;
}

int ReplaceFile(const std::string& path, const std::string& data, bool ownerOnly) {
  return Replace(path, data, ownerOnly, true);
}

// Refuses a path that is itself a link, where ReplaceFile accepts it.
int ReplaceFileNoFollow(const std::string& path, const std::string& data) {
  return Replace(path, data, false, false);
}

// Read, checked and replaced in turn: no other host's save takes a lock here.
int ReplaceFileIfUnchanged(const std::string& path, const std::string& data,
                           const std::function<bool(bool, const std::string&)>& unchanged,
                           bool& exists, std::string& current) {
  current.clear();
  int status = ReadWholeFile(path, current);
  // A missing file is no error here: the callback is then told false with an empty text and
  // decides whether that is what it expected. After any other read error exists is not set.
  if (status != Ok && status != FileNotFound) return status;
  exists = status == Ok;
  if (!unchanged(exists, current)) return FileChangedSince;
  // current keeps what was read, so after FileChangedSince the caller can look at the contents
  // that differed.
  return Replace(path, data, false, false);
}

int WritePrivateFile(const std::string& path, const std::string& data, bool /*inPlace*/) {
  EnsureDrives();
  std::string host;
  int status = HostPath(path, host, true);
  if (status != Ok) return status;
  DWORD a = AttributesOf(host);
  // An existing target must be an ordinary writable file; a link is refused, as in
  // ReplaceFileNoFollow.
  if (a != INVALID_FILE_ATTRIBUTES &&
      (a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY)))
    return AccessDenied;
  std::string temp;
  // Made with ownerOnly set. The access rights are given at creation, before the first byte is
  // written, and go along with the rename.
  status = CreateTemporary(DirOf(host), data, true, temp);
  if (status != Ok) return status;
  // A batch that cmd still holds open is moved aside and goes when cmd lets go.
  status = RenameOver(temp, host);
  if (status != Ok) DeleteFileW(win::Wide(temp).c_str());
  return status;
}

int DeleteFile(const std::string& path) {
  EnsureDrives();
  std::string host;
  int status = HostPath(path, host);
  if (status != Ok) return status;
  DWORD a = AttributesOf(host);
  if (a == INVALID_FILE_ATTRIBUTES) return ErrorToDos(GetLastError());
  // Refused here, so a read-only file gives the same status as a directory and DeleteFileW is not
  // tried on either.
  if ((a & FILE_ATTRIBUTE_DIRECTORY) || (a & FILE_ATTRIBUTE_READONLY)) return AccessDenied;
  if (!DeleteFileW(win::Wide(host).c_str())) return ErrorToDos(GetLastError());
  return Ok;
}

}  // namespace platform
