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

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};

// A directory listed a part at a time, so that a search that stops early never
// reads the rest of a huge directory.
struct Listing {
  std::unique_ptr<DIR, DirCloser> dir;
  bool ended = false;

  // Calls take(name, type) for each entry of the next part of about `bytes` of
  // listing, until take returns false (the rest of that part is then passed over).
  // False once the directory has no more entries.
  template <typename Take>
  bool ReadPart(size_t bytes, Take take);
};

// The most a part holds: about a thousand short names.
constexpr size_t SearchPart = 32 * 1024;

template <typename Take>
bool Listing::ReadPart(size_t bytes, Take take) {
  if (ended || !dir) return false;
#ifdef SYS_getdents64
  // One call: the file system lists no more than it is asked for.
  alignas(8) char buffer[SearchPart];
  long n;
  do n = syscall(SYS_getdents64, dirfd(dir.get()), buffer, std::min(bytes, sizeof buffer));
  while (n < 0 && errno == EINTR);
  if (n <= 0) {
    ended = true;
    return false;
  }
  struct Record {
    uint64_t ino;
    int64_t off;
    unsigned short reclen;
    unsigned char type;
    char name[1];
  };
  for (long at = 0; at < n;) {
    const Record* e = reinterpret_cast<const Record*>(buffer + at);
    at += e->reclen;
    if (!take(static_cast<const char*>(e->name), e->type)) break;
  }
  return true;
#else
  size_t used = 0;
  while (used < bytes) {
    dirent* e = readdir(dir.get());
    if (!e) {
      ended = true;
      return used > 0;
    }
    used += 24 + std::strlen(e->d_name);
    if (!take(static_cast<const char*>(e->d_name), e->d_type)) break;
  }
  return true;
#endif
}

// Recent searches; the transfer area names one by its generation. A search hands
// out the entries in the order the directory lists them, as DOS does, and reads
// the directory a part at a time as they are asked for: the first entries of a
// huge directory cost no read of the rest. An entry is looked at only as it is
// handed out.
constexpr int SearchSlots = 16;

// One host entry of a search, small and flat: the DOS name (at most 12
// characters, zero-padded), and the host name by its relation to it.
struct BatchEntry {
  char dos[12];
  unsigned char type;      // d_type of the host entry
  unsigned char spelling;  // the host name: SameSpelling, LowerSpelling or OtherSpelling
  unsigned char rank;      // which the path lookup tries first: 0 upper case, 1 lower, 2 other
  bool passed;             // another spelling stands for the name
  uint32_t other;          // OtherSpelling: its index in the search's otherHosts
  uint32_t slot;           // its name's place in the search's NameTable
};
constexpr unsigned char SameSpelling = 0, LowerSpelling = 1, OtherSpelling = 2;

// The DOS names a search has met, each with the spelling that stands for it.
struct NameSlot {
  char dos[12];   // all zero: a free slot (no DOS name is empty)
  uint32_t part;  // the part of the listing the spelling stands in
  uint32_t index;  // and its place there
  unsigned char rank;
  bool handedOut;  // then no other spelling takes its place: a name shows once
};

class NameTable {
 public:
  // Room for n more names: the slots found until then stay where they are.
  void Reserve(size_t n) {
    size_t size = std::max<size_t>(slots_.size(), 64);
    while ((used_ + n) * 2 > size) size *= 2;
    if (size == slots_.size()) return;
    std::vector<NameSlot> old(size);
    old.swap(slots_);
    for (const NameSlot& s : old)
      if (s.dos[0] != 0) slots_[Place(s.dos)] = s;
  }
  // The slot of a DOS name (made when new: added); within the room reserved.
  NameSlot& Find(const char (&dos)[12], bool& added) {
    NameSlot& s = slots_[Place(dos)];
    added = s.dos[0] == 0;
    if (added) {
      std::memcpy(s.dos, dos, sizeof s.dos);
      ++used_;
    }
    return s;
  }
  NameSlot& At(uint32_t place) { return slots_[place]; }
  uint32_t PlaceOf(const NameSlot& s) const { return static_cast<uint32_t>(&s - slots_.data()); }

 private:
  // The name's slot or the free one where it would go.
  size_t Place(const char (&dos)[12]) const {
    uint64_t a;
    uint32_t b;
    std::memcpy(&a, dos, 8);
    std::memcpy(&b, dos + 8, 4);
    uint64_t h = a * 0x9E3779B97F4A7C15ULL ^ uint64_t{b} * 0xC2B2AE3D27D4EB4FULL;
    h ^= h >> 31;
    h *= 0x94D049BB133111EBULL;
    h ^= h >> 29;
    const size_t mask = slots_.size() - 1;
    for (size_t i = h & mask;; i = (i + 1) & mask) {
      const NameSlot& s = slots_[i];
      uint64_t sa;
      uint32_t sb;
      std::memcpy(&sa, s.dos, 8);
      std::memcpy(&sb, s.dos + 8, 4);
      if (s.dos[0] == 0 || (sa == a && sb == b)) return i;
    }
  }
  std::vector<NameSlot> slots_;
  size_t used_ = 0;
};

struct Search {
  uint32_t generation = 0;
  std::vector<FindEntry> fixed;  // "." and "..", handed out first
  size_t fixedNext = 0;
  Listing listing;  // open while the search lasts
  uint32_t part = 0;                    // parts read so far
  std::vector<BatchEntry> entries;      // the matching entries of the part read last
  std::vector<std::string> otherHosts;  // their host names that are neither spelling
  size_t next = 0;
  NameTable names;
  // Details of an entry are read only when asked for (CompleteFindData), where the
  // directory listing tells the kind of entry: a stat less per name.
  bool deferDetails = false;
  bool lastPending = false;  // the entry handed out last, entries[next - 1], waits for its details
  uint32_t delivered = 0;  // the transfer area holds the same count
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

// Host names that differ only in case show as one DOS name, described by the
// spelling the path lookup opens (MatchName): upper case, then lower case, then
// the first other spelling in byte order. The choice is made from the listing:
// exact among the spellings of one part, and a spelling met in a later part takes
// the place of one not handed out yet (a directory where only files were asked
// for); one handed out already stays, so that a name shows once.
void ChooseSpelling(Search& s, uint32_t i) {
  BatchEntry& e = s.entries[i];
  bool added;
  NameSlot& slot = s.names.Find(e.dos, added);
  e.slot = s.names.PlaceOf(slot);
  if (!added) {
    bool samePart = slot.part == s.part;
    bool better = e.rank < slot.rank ||
                  (samePart && e.rank == OtherSpelling && slot.rank == OtherSpelling &&
                   HostOf(s, e) < HostOf(s, s.entries[slot.index]));
    if (!better || slot.handedOut) {
      e.passed = true;
      return;
    }
    if (samePart) s.entries[slot.index].passed = true;
  }
  slot.part = s.part;
  slot.index = i;
  slot.rank = e.rank;
  slot.handedOut = false;
}

// Reads the next part of the search's directory: its entries whose DOS name
// matches. False once the directory has no more.
bool ReadPart(Search& s) {
  s.entries.clear();
  s.otherHosts.clear();
  s.next = 0;
  ++s.part;
  std::string dosName;
  bool more = s.listing.ReadPart(SearchPart, [&](const char* host, unsigned char type) {
    BatchEntry b;
    b.type = type;
    b.other = 0;
    b.slot = 0;
    b.passed = false;
    if (PlainDosName(host, b.dos)) {
      if (!b.dos[0] || !EntryMatches(s.tmpl, b.dos)) return true;  // also hides dot-files
      bool same = true, lower = true;
      for (size_t i = 0; host[i]; ++i) {
        char h = host[i], d = b.dos[i];
        same = same && h == d;
        lower = lower && h == (d >= 'A' && d <= 'Z' ? d - 'A' + 'a' : d);
      }
      b.spelling = same ? SameSpelling : lower ? LowerSpelling : OtherSpelling;
      b.rank = b.spelling;
    } else {
      if (!FitsDos(host, dosName)) return true;
      std::memset(b.dos, 0, sizeof b.dos);
      std::memcpy(b.dos, dosName.data(), std::min<size_t>(dosName.size(), 12));
      if (!EntryMatches(s.tmpl, b.dos)) return true;
      b.spelling = OtherSpelling;
      b.rank = host == common::Cp437ToUtf8(dosName)                  ? 0
               : host == common::Cp437ToUtf8(common::LCase(dosName)) ? 1
                                                                     : 2;
    }
    if (b.spelling == OtherSpelling) {
      b.other = static_cast<uint32_t>(s.otherHosts.size());
      s.otherHosts.emplace_back(host);
    }
    s.entries.push_back(b);
    return true;
  });
  s.names.Reserve(s.entries.size());
  for (uint32_t i = 0; i < s.entries.size(); ++i) ChooseSpelling(s, i);
  return more;
}

// The search's next entry, false at its end.
bool NextEntry(Search& s, FindEntry& out) {
  if (s.fixedNext < s.fixed.size()) {
    out = s.fixed[s.fixedNext++];
    s.lastPending = false;
    return true;
  }
  struct stat st;
  for (;;) {
    if (s.next >= s.entries.size()) {
      if (!ReadPart(s)) return false;
      continue;
    }
    const BatchEntry& entry = s.entries[s.next++];
    if (entry.passed) continue;
    if (s.deferDetails && (entry.type == DT_REG || entry.type == DT_DIR)) {
      if (entry.type == DT_DIR && !(s.attributes & 0x10)) continue;
      out = FindEntry{};
      out.attribute = entry.type == DT_DIR ? 0x10 : 0;
      out.name = DosOf(entry);
      out.pending = true;
    } else {
      // A link, or a file system that does not tell the kind: it is looked at,
      // relative to the open directory (no walk down its path).
      if (fstatat(dirfd(s.listing.dir.get()), HostOf(s, entry).c_str(), &st, 0) != 0) continue;
      if (S_ISDIR(st.st_mode) && !(s.attributes & 0x10)) continue;
      out = EntryOf(DosOf(entry), st);
    }
    s.names.At(entry.slot).handedOut = true;
    s.lastPending = out.pending;
    return true;
  }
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
  s.listing.dir.reset(d);
  s.tmpl = tmpl;
  s.attributes = attributes;
  // Where the entries cannot be looked at, none is listed, as without deferring.
  s.deferDetails = deferDetails && faccessat(fd, ".", X_OK, AT_EACCESS) == 0;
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
  Listing listing;
  listing.dir.reset(d);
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
        // Which of several mixed-case spellings it opens is the search's choice.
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
  // A few entries at a time: the first match mostly stands near the start.
  int result = GoOn;
  while (result == GoOn && listing.ReadPart(4096, [&](const char* name, unsigned char type) {
    result = consider(name, type);
    return result == GoOn;
  })) {
  }
  if (result != GoOn) return result;
  return NoMoreFiles;
}

void CompleteFindData(std::string& dta) {
  if (dta.size() < DtaLength) return;
  uint32_t generation = GetLe(dta, 13, 4);
  uint32_t delivered = GetLe(dta, 17, 4);
  Search& s = Searches[generation % SearchSlots];
  if (generation == 0 || s.generation != generation || delivered != s.delivered ||
      !s.lastPending || !s.listing.dir)
    return;
  s.lastPending = false;
  struct stat st;
  if (fstatat(dirfd(s.listing.dir.get()), HostOf(s, s.entries[s.next - 1]).c_str(), &st, 0) != 0)
    return;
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
