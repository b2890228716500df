// DOS find-first / find-next over the host file system.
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

using namespace drivetable;
using namespace dosnames;

namespace {

// ---- find-first / find-next ----

struct FindEntry : dosnames::Entry {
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

void DosStamp(time_t t, uint16_t& time, uint16_t& date) {
  struct tm tm {};
  localtime_r(&t, &tm);
  dosnames::DosStamp(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                     tm.tm_sec, time, date);
}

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

namespace {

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

}  // namespace platform
