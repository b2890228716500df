/*
 * Cuts, searches, converts and fits strings held as one byte per character, so lengths and
 * positions count bytes. Positions in the cutting and searching helpers start at 1, which leaves 0
 * free to mean "not found". Out-of-range positions are pulled inside the string or give an empty
 * result. No call leaves state behind for the next; results come back as new values. The long path
 * at the end, FitText, picks a word with LongestPath, splits it at backslashes and rebuilds it
 * shorter until it fits.
 */
#include "common/text.h"

#include <algorithm>
#include <vector>

namespace common {

std::string Mid(const std::string& s, int start, int len) {
  if (start < 1) start = 1;
  // Checked before the substr below, which throws when its start lies past the end.
  int n = Len(s);
  if (start > n || len == 0) return {};
  // A negative length means "to the end". Mid("ABCDE", 4, 5) would reach position 8, so len
  // becomes 2 and the result is "DE".
  if (len < 0 || start - 1 + len > n) len = n - start + 1;
  return s.substr(start - 1, len);
}

std::string Left(const std::string& s, int n) {
  if (n <= 0) return {};
  return s.substr(0, std::min<size_t>(n, s.size()));
}

std::string Right(const std::string& s, int n) {
  if (n <= 0) return {};
  // Must come before the subtraction, which is unsigned and would wrap for n above the size.
  if (static_cast<size_t>(n) >= s.size()) return s;
  return s.substr(s.size() - n);
}

int InStr(int start, const std::string& s, const std::string& sub) {
  if (start < 1) start = 1;
  // One past the end is still a legal start: an empty sub is found there, while other text gives
  // 0.
  if (start > Len(s) + 1) return 0;
  auto p = s.find(sub, start - 1);
  return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

// Touches a..z only, whatever the locale, so accented code page bytes keep their value.
char UCaseChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

std::string UCase(std::string s) {
  for (auto& c : s) c = UCaseChar(c);
  return s;
}

std::string LCase(std::string s) {
  for (auto& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

long Val(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
  long v = 0;
  bool any = false;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    // Digits beyond the ninth are read but dropped, so v stays at or below 999999999 and fits a
    // 32-bit long: "1234567890" gives 123456789.
    if (v < 100000000L) v = v * 10 + (s[i] - '0');
    any = true;
    ++i;
  }
  if (!any) return 0;
  return neg ? -v : v;
}

std::string NumberField(long n, int width) {
  std::string digits = std::to_string(n < 0 ? -n : n);
  if (n < 0) digits = "-" + digits;
  // Pads but never cuts: 1234 in width 3 stays "1234", unlike TextField, which shortens.
  if (Len(digits) < width) digits = std::string(width - digits.size(), '0') + digits;
  return digits;
}

std::string TextField(const std::string& s, int width) {
  if (Len(s) >= width) return s.substr(0, width);
  return s + std::string(width - s.size(), ' ');
}

std::string Spaces(int n) { return n > 0 ? std::string(n, ' ') : std::string(); }

std::string HexText(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  // Unsigned, because a negative char would index before the digit table.
  for (unsigned char b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Judges one character of a name, so the dot, backslash, colon, blank and wildcards are refused.
bool IsFileNameChar(char c) {
  static const std::string specials = "$&#%'()-@^{}~`!";
  const char u = UCaseChar(c);
  return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') ||
         (u != 0 && specials.find(u) != std::string::npos);
}

std::string RTrim(const std::string& s, char c) {
  auto e = s.find_last_not_of(c);
  return e == std::string::npos ? std::string() : s.substr(0, e + 1);
}

std::string LTrim(const std::string& s, char c) {
  auto b = s.find_first_not_of(c);
  return b == std::string::npos ? std::string() : s.substr(b);
}

std::string Trim(const std::string& s, char c) { return LTrim(RTrim(s, c), c); }

std::vector<std::string> Pieces(const std::string& s, char separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start < s.size()) {
    size_t end = s.find(separator, start);
    if (end == std::string::npos) end = s.size();
    // Empty pieces are dropped: "a,,b," with a comma gives "a" and "b".
    if (end > start) pieces.push_back(s.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

namespace {

// The longest blank-free word holding a backslash: its start and length (0 if none).
void LongestPath(const std::string& text, size_t& start, size_t& length) {
  start = length = 0;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    size_t from = i;
    while (i < text.size() && text[i] != ' ') ++i;
    size_t n = i - from;
    // The strict comparison keeps the first of two equally long paths; a find that fails returns
    // npos, which is never below i.
    if (n > length && text.find('\\', from) < i) {
      start = from;
      length = n;
    }
  }
}

}  // namespace

std::string FitText(const std::string& text, int width) {
  if (width < 0) width = 0;
  if (Len(text) <= width) return text;
  size_t start = 0, length = 0;
  LongestPath(text, start, length);
  if (length == 0) return Left(text, width);
  std::string word = text.substr(start, length);
  // Punctuation after the path (the ":" before a reason) stays outside it.
  std::string after;
  while (word.size() > 1 && (word.back() == ':' || word.back() == ',' || word.back() == '.') &&
         word[word.size() - 2] != '\\') {
    after.insert(after.begin(), word.back());
    word.pop_back();
  }
  std::vector<std::string> parts;
  size_t from = 0;
  for (;;) {
    size_t bs = word.find('\\', from);
    parts.push_back(word.substr(from, bs == std::string::npos ? std::string::npos : bs - from));
    if (bs == std::string::npos) break;
    from = bs + 1;
  }
  // Kept: the first part (the drive), the last (the file's own name) and the
  // middle parts on both sides of a gap that grows from the middle outwards.
  if (parts.size() < 3) return Left(text, width);
  const std::string first = parts.front(), last = parts.back();
  // With four middle parts A, B, C, D, head gets A, B and tail gets C, D; an odd one goes to tail.
  std::vector<std::string> head(parts.begin() + 1, parts.begin() + 1 + (parts.size() - 2) / 2);
  std::vector<std::string> tail(parts.begin() + 1 + head.size(), parts.end() - 1);
  const std::string before = text.substr(0, start), rest = after + text.substr(start + length);
  auto join = [&] {
    std::string path = first;
    for (const auto& p : head) path += "\\" + p;
    path += "\\...";
    for (const auto& p : tail) path += "\\" + p;
    return before + path + "\\" + last + rest;
  };
  std::string fitted = join();
  // The first join is four characters longer than a text already too wide, so at least one part
  // goes and the dots always stand for something. C:\A\B\C\D\F.TXT in width 15 loses C, B, then D,
  // giving C:\A\...\F.TXT.
  while (Len(fitted) > width && (!head.empty() || !tail.empty())) {
    if (tail.size() >= head.size())
      tail.erase(tail.begin());
    else
      head.pop_back();
    fitted = join();
  }
  // Still too long with all middle parts gone, the text is cut at the right, even inside the file
  // name.
  return Left(fitted, width);
}

}  // namespace common
