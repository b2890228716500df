/*
 * Turns host names and search patterns into fixed-width DOS forms, compares them, and packs
 * entries into the transfer area. A host name passes FitsDos first, which yields the upper-case
 * name; FcbForm spreads that over 11 blank-padded characters, which TemplateMatches holds against
 * the output of PatternTemplate. Nothing here keeps state between calls.
 */
#include "platform/dosnames.h"

#include <algorithm>

#include "common/cp437.h"
#include "common/text.h"

namespace platform::dosnames {

// The dot and the wildcards pass, so callers must test for those themselves; bytes from 0x80 up
// pass too, as CP437 letters.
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
  // A leading dot rules out "." and ".." as well as dot-files.
  if (!lossless || cp.empty() || cp[0] == '.') return false;
  size_t dot = cp.find('.');
  std::string base = cp.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : cp.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  // The split was at the first dot, so a dot left in the extension means a second one, as in
  // "A.B.C".
  if (ext.find('.') != std::string::npos) return false;
  if (HasBadChar(base) || HasBadChar(ext) || HasWildcard(cp)) return false;
  dosName = common::UCase(cp);
  return true;
}

// "READ.ME" becomes "READ    ME ". The dot entries are copied whole, since splitting them at the
// dot would leave an empty base.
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

void DosStamp(int year, int month, int day, int hour, int minute, int second, uint16_t& time,
              uint16_t& date) {
  if (year < 1980) {
    time = 0;
    date = (1 << 5) | 1;
    return;
  }
  // The year has seven bits, counted from 1980: 127 is the most they hold.
  if (year > 2107) year = 2107;
  // Seconds are kept in steps of two: 13:45:31 is stored as 13, 45 and 15, giving 0x6DAF.
  time = static_cast<uint16_t>((hour << 11) | (minute << 5) | (second / 2));
  date = static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}

void PutLe(std::string& dta, int at, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) dta[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

uint32_t GetLe(const std::string& dta, int at, int bytes) {
  uint32_t v = 0;
  // Without the unsigned cast a byte from 0x80 up could be sign-extended and spoil the higher
  // bytes.
  for (int i = 0; i < bytes; ++i) v |= uint32_t(static_cast<unsigned char>(dta[at + i])) << (8 * i);
  return v;
}

// Bytes 0 to 20 stay untouched, so the search's own data there survives; dta must already be
// DtaLength long.
void FillDta(std::string& dta, const Entry& e) {
  dta[21] = static_cast<char>(e.attribute);
  PutLe(dta, 22, e.time, 2);
  PutLe(dta, 24, e.date, 2);
  PutLe(dta, 26, e.size, 4);
  // Clearing all 13 bytes removes the tail of a longer earlier name and keeps the last one zero.
  for (int i = 30; i < DtaLength; ++i) dta[i] = 0;
  for (size_t i = 0; i < e.name.size() && i < 12; ++i) dta[30 + i] = e.name[i];
}

}  // namespace platform::dosnames
