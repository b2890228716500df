// Parameter, variable, macro and environment substitution.
#include "exec/substitute.h"
#include "exec/state.h"

#include <algorithm>
#include <vector>

#include "common/text.h"
#include "files/fileutil.h"
#include "platform/console.h"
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

// The value of &NAME& (name already upper-cased); empty when there is none.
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
  if (name == "DIR") {
    if (DirCache.empty()) DirCache = DirectoryOf("");
    return DirCache;
  }
  if (Len(name) == 4 && Mid(name, 1, 3) == "DIR") {
    unsigned char x = CharAt(name, 4);
    if (x >= 'A' && x <= 'Z') return DirectoryOf(std::string(1, static_cast<char>(x)));
    return "";
  }
  if (name == "VER") return files::DosVersionText();
  return "";
}

// The text being substituted, with the rescan depth of every byte beside it.
struct Work {
  std::string text;
  std::vector<unsigned char> depth;
  int replacements = 0;
  bool typed = false;  // a typed value went in

  // Replaces characters from..to (1-based, inclusive) by value, one level deeper
  // than the marker. False when the result would grow too long.
  bool Replace(int from, int to, const std::string& value) {
    int removed = to - from + 1;
    if (replacements >= MaxReplacements) return false;
    if (Len(text) - removed + Len(value) > MaxResultLength) return false;
    unsigned char level = depth[from - 1];
    unsigned char inner = level < 255 ? static_cast<unsigned char>(level + 1) : level;
    ++replacements;
    text.replace(from - 1, removed, value);
    depth.erase(depth.begin() + (from - 1), depth.begin() + (from - 1 + removed));
    depth.insert(depth.begin() + (from - 1), value.size(), inner);
    return true;
  }
};

// Inserts a parameter or variable value at p; gives the position where the scan
// goes on: p itself, so that the value is scanned again, unless it lies too deep.
int InsertValue(Work& w, int p, const std::string& value) {
  if (!w.Replace(p, p + 1, value)) return p + 1;
  if (value.empty()) return p;
  if (w.depth[p - 1] > MaxRescanDepth) return p + Len(value);
  return p;
}

void MarkerPass(Work& w, char marker, const std::string values[]) {
  const std::string m(1, marker);
  int p = InStr(w.text, m);
  while (p > 0) {
    unsigned char c = CharAt(w.text, p + 1);
    int next;
    if (IsDigit(c)) {
      if (marker == '%' || VariableTyped[c - '0']) w.typed = true;
      next = InsertValue(w, p, values[c - '0']);
    } else if (marker == '%' && c == '#') {
      w.typed = true;
      next = InsertValue(w, p, ParameterLine);
    } else if (marker == '&' && c != 0) {
      next = p + 1;
      int q = InStr(p + 1, w.text, m);
      if (q > p + 1) {
        std::string value = MacroValue(UCase(Mid(w.text, p + 1, q - p - 1)));
        if (!value.empty() && w.Replace(p, q, value)) next = p + Len(value);
      }
    } else {
      next = p + 1;
    }
    p = InStr(next, w.text, m);
  }
}

}  // namespace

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
  Work w{text, std::vector<unsigned char>(text.size(), 0)};
  MarkerPass(w, '%', Parameters);
  std::fill(w.depth.begin(), w.depth.end(), 0);
  w.replacements = 0;
  MarkerPass(w, '&', Variables);
  typed = w.typed;
  if (withEnvironment) return ExpandEnvironment(w.text);
  return w.text;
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
