// Parameter, variable, macro and environment substitution.
#include "exec/substitute.h"
#include "exec/state.h"

#include <algorithm>
#include <vector>

#include "common/cp437.h"
#include "common/text.h"
#include "files/fileutil.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/process.h"

namespace exec {

using common::CharAt;
using common::InStr;
using common::Len;
using common::Mid;
using common::NumberField;
using common::UCase;

namespace {

// Inserted values are scanned again, so a value that holds its own marker would
// expand for ever. Text inserted this many levels deep is no longer rescanned, and
// no replacement may grow the text beyond MaxResultLength; after MaxReplacements
// in one pass the rest of the text stays as it is. Normal texts never come near.
constexpr int MaxRescanDepth = 16;
constexpr int MaxResultLength = 8192;
constexpr int MaxReplacements = 4096;

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

std::string DateText(const std::string& order) {
  platform::DateTime now = platform::Now();
  std::string mm = NumberField(now.month, 2), dd = NumberField(now.day, 2);
  std::string yyyy = NumberField(now.year, 4);
  if (order == "Y") return yyyy + "-" + mm + "-" + dd;
  if (order == "D") return dd + "-" + mm + "-" + yyyy;
  return mm + "-" + dd + "-" + yyyy;
}

std::string DirectoryOf(const std::string& drive) {
  std::string dir = files::CurrentDirectory(drive);
  return dir.empty() ? "\\" : dir;
}

// The value of a macro other than the directories (name already upper-cased);
// empty when there is none.
std::string MacroValue(const std::string& name) {
  if (name == "DATE") return DateText("M");
  if (Len(name) == 5 && Mid(name, 1, 4) == "DATE") {
    std::string last = Mid(name, 5, 1);
    if (last == "M" || last == "Y" || last == "D") return DateText(last);
    return "";
  }
  if (name == "TIME") {
    platform::DateTime now = platform::Now();
    return NumberField(now.hour, 2) + ":" + NumberField(now.minute, 2) + ":" +
           NumberField(now.second, 2);
  }
  if (name == "DRIVE") {
    if (DriveCache.empty()) DriveCache = files::CurrentDrive();
    return DriveCache;
  }
  if (name == "VER") return files::DosVersionText();
  return "";
}

// The text being substituted, with the rescan depth and the origin of every byte
// beside it.
struct Work {
  std::string text;
  std::vector<unsigned char> depth;
  std::vector<unsigned char> mark;  // Origin, plus StartMark on an insertion's first byte
  bool keepOutside = false;         // sh rules: text from outside is never scanned again
  int replacements = 0;
  bool typed = false;  // a typed value went in

  static constexpr unsigned char StartMark = 0x80;
  // An empty value from outside stood before this byte (emptyAtEnd: after the
  // last): the sh dialect's writer still treats the place as data.
  static constexpr unsigned char EmptyBefore = 0x40;
  bool emptyAtEnd = false;

  Work(const std::string& t, bool sh)
      : text(t), depth(t.size(), 0), mark(t.size(), 0), keepOutside(sh) {}

  Origin OriginAt(int p) const {
    return static_cast<Origin>(mark[p - 1] & ~(StartMark | EmptyBefore));
  }
  // A byte that may start or close a marker: any byte under DOS rules, the
  // author's own under sh rules.
  bool Scanned(int p) const {
    return p >= 1 && p <= Len(text) && (!keepOutside || OriginAt(p) == Origin::Author);
  }
  int Next(int from, char c) const {
    for (int p = std::max(from, 1); p <= Len(text); ++p)
      if (text[p - 1] == c && Scanned(p)) return p;
    return 0;
  }

  // Replaces characters from..to (1-based, inclusive) by value, one level deeper
  // than the marker. False when the result would grow too long.
  bool Replace(int from, int to, const std::string& value, Origin origin) {
    int removed = to - from + 1;
    if (replacements >= MaxReplacements) return false;
    if (Len(text) - removed + Len(value) > MaxResultLength) return false;
    unsigned char level = depth[from - 1];
    unsigned char inner = level < 255 ? static_cast<unsigned char>(level + 1) : level;
    ++replacements;
    text.replace(from - 1, removed, value);
    depth.erase(depth.begin() + (from - 1), depth.begin() + (from - 1 + removed));
    depth.insert(depth.begin() + (from - 1), value.size(), inner);
    const bool emptyBefore = (mark[from - 1] & EmptyBefore) || (origin != Origin::Author && value.empty());
    mark.erase(mark.begin() + (from - 1), mark.begin() + (from - 1 + removed));
    mark.insert(mark.begin() + (from - 1), value.size(), static_cast<unsigned char>(origin));
    if (origin != Origin::Author && !value.empty()) mark[from - 1] |= StartMark;
    if (emptyBefore) {
      if (from - 1 < static_cast<int>(mark.size()))
        mark[from - 1] |= EmptyBefore;
      else
        emptyAtEnd = true;
    }
    return true;
  }
};

// The value of &NAME& (name already upper-cased) and where it comes from; empty
// when there is none.
std::string MacroValue(const std::string& name, bool hostPaths, Origin& origin) {
  origin = Origin::Author;
  if (name == "DIR" || (Len(name) == 4 && Mid(name, 1, 3) == "DIR")) {
    std::string drive;
    if (name != "DIR") {
      unsigned char x = CharAt(name, 4);
      if (x < 'A' || x > 'Z') return "";
      drive = std::string(1, static_cast<char>(x));
    }
    origin = hostPaths ? Origin::Host : Origin::Literal;  // a name from the file system
    if (hostPaths) return ShellDirectoryOf(drive);
    if (!drive.empty()) return DirectoryOf(drive);
    if (DirCache.empty()) DirCache = DirectoryOf("");
    return DirCache;
  }
  return MacroValue(name);
}

// Inserts a parameter or variable value at p; gives the position where the scan
// goes on: p itself, so that the value is scanned again, unless it lies too deep
// or comes from outside under sh rules.
int InsertValue(Work& w, int p, const std::string& value, Origin origin) {
  if (!w.Replace(p, p + 1, value, origin)) return p + 1;
  if (value.empty()) return p;
  if (w.keepOutside && origin != Origin::Author) return p + Len(value);
  if (w.depth[p - 1] > MaxRescanDepth) return p + Len(value);
  return p;
}

Origin VariableOrigin(int d) {
  if (!VariableTyped[d]) return Origin::Author;
  return VariableLiteral[d] ? Origin::Literal : Origin::Typed;
}

void MarkerPass(Work& w, char marker, const std::string values[]) {
  int p = w.Next(1, marker);
  while (p > 0) {
    unsigned char c = w.Scanned(p + 1) ? CharAt(w.text, p + 1) : 0;
    int next;
    if (IsDigit(c)) {
      const int d = c - '0';
      if (marker == '%' || VariableTyped[d]) w.typed = true;
      next = InsertValue(w, p, values[d], marker == '%' ? Origin::Typed : VariableOrigin(d));
    } else if (marker == '%' && c == '#') {
      w.typed = true;
      next = InsertValue(w, p, ParameterLine, Origin::TypedLine);
    } else if (marker == '&' && c != 0) {
      next = p + 1;
      int q = w.Next(p + 1, marker);
      bool inside = q > p + 1;
      for (int k = p + 1; inside && k < q; ++k) inside = w.Scanned(k);
      if (inside) {
        Origin origin;
        std::string value = MacroValue(UCase(Mid(w.text, p + 1, q - p - 1)), w.keepOutside, origin);
        if (!value.empty() && w.Replace(p, q, value, origin)) next = p + Len(value);
      }
    } else {
      next = p + 1;
    }
    p = w.Next(next, marker);
  }
}

// The environment pass under sh rules: only the author's "%" pairs name a
// variable, and its value is literal data.
void EnvironmentPass(Work& w) {
  int p = w.Next(1, '%');
  while (p > 0) {
    int q = w.Next(p + 1, '%');
    if (q == 0) break;
    bool inside = true;
    for (int k = p + 1; inside && k < q; ++k) inside = w.Scanned(k);
    int next;
    if (!inside) {
      next = q;  // the closing "%" may open a reference of its own
    } else if (q > p + 1) {
      std::string value = platform::GetEnv(UCase(Mid(w.text, p + 1, q - p - 1)));
      if (!w.Replace(p, q, value, Origin::Literal)) break;
      next = p + Len(value);
    } else {
      next = q + 1;
    }
    p = w.Next(next, '%');
  }
}

void SubstituteMarkers(Work& w) {
  MarkerPass(w, '%', Parameters);
  std::fill(w.depth.begin(), w.depth.end(), 0);
  w.replacements = 0;
  MarkerPass(w, '&', Variables);
}

}  // namespace

std::string ShellDirectoryOf(const std::string& drive) {
  const std::string letter = drive.empty() ? files::CurrentDrive() : drive;
  std::string host;
  // The drive alone names its current directory by the host names platform/ keeps,
  // also those DOS cannot show.
  if (platform::HostPath(letter + ":", host) != 0) return "";
  return host;
}

std::string ExpandEnvironment(const std::string& text) {
  bool cut = false;
  return ExpandEnvironment(text, cut);
}

std::string ExpandEnvironment(const std::string& text, bool& cut) {
  cut = false;
  std::string out = text;
  int p = InStr(out, "%");
  while (p > 0) {
    int q = InStr(p + 1, out, "%");
    if (q == 0) break;
    int next;
    if (q > p + 1) {
      std::string value = platform::GetEnv(UCase(Mid(out, p + 1, q - p - 1)));
      if (Len(out) - (q - p + 1) + Len(value) > MaxResultLength) {
        cut = true;
        break;
      }
      out.replace(p - 1, q - p + 1, value);
      next = p + Len(value);
    } else {
      next = q + 1;
    }
    p = InStr(next, out, "%");
  }
  return out;
}

std::string Substitute(const std::string& text, bool withEnvironment) {
  bool typed = false;
  return Substitute(text, withEnvironment, typed);
}

std::string Substitute(const std::string& text, bool withEnvironment, bool& typed) {
  Work w(text, false);
  SubstituteMarkers(w);
  typed = w.typed;
  if (withEnvironment) return ExpandEnvironment(w.text);
  return w.text;
}

std::vector<Piece> SubstitutePieces(const std::string& text, bool withEnvironment) {
  Work w(text, true);
  SubstituteMarkers(w);
  if (withEnvironment) EnvironmentPass(w);
  std::vector<Piece> pieces;
  for (int p = 1; p <= Len(w.text); ++p) {
    const Origin origin = w.OriginAt(p);
    if (w.mark[p - 1] & Work::EmptyBefore) pieces.push_back({"", Origin::Typed});
    if (pieces.empty() || pieces.back().origin != origin || pieces.back().text.empty() ||
        (w.mark[p - 1] & Work::StartMark))
      pieces.push_back({"", origin});
    pieces.back().text += w.text[p - 1];
  }
  if (w.emptyAtEnd) pieces.push_back({"", Origin::Typed});
  return pieces;
}

std::string JoinPieces(const std::vector<Piece>& pieces) {
  std::string text;
  for (const auto& piece : pieces)
    text += piece.origin == Origin::Host ? common::Utf8ToCp437(piece.text) : piece.text;
  return text;
}

Origin AssignedOrigin(const std::vector<Piece>& pieces) {
  Origin origin = Origin::Author;
  for (const auto& piece : pieces) {
    if (piece.origin == Origin::Typed || piece.origin == Origin::TypedLine) return Origin::Typed;
    if (piece.origin == Origin::Literal || piece.origin == Origin::Host) origin = Origin::Literal;
  }
  return origin;
}

void SplitParameters() {
  // Blank-separated words; runs of blanks count as one, leading blanks are skipped.
  const std::string& line = ParameterLine;
  int n = Len(line);
  int i = 1;
  for (int k = 0; k <= 9; ++k) {
    while (i <= n && line[i - 1] == ' ') ++i;
    int start = i;
    while (i <= n && line[i - 1] != ' ') ++i;
    Parameters[k] = Mid(line, start, i - start);
  }
}

}  // namespace exec
