// 1-based string helpers, so that the algorithms read as they are written.
// Strings hold code page 437 bytes.
#pragma once
#include <string>
#include <vector>

namespace common {

// Characters start..start+len-1 (1-based); out-of-range parts are empty.
std::string Mid(const std::string& s, int start, int len = -1);
std::string Left(const std::string& s, int n);
std::string Right(const std::string& s, int n);
// 1-based position of sub in s at or after start; 0 when absent.
int InStr(int start, const std::string& s, const std::string& sub);
inline int InStr(const std::string& s, const std::string& sub) { return InStr(1, s, sub); }
// Character at 1-based position i, or 0 beyond the ends.
inline unsigned char CharAt(const std::string& s, int i) {
  return (i >= 1 && i <= static_cast<int>(s.size())) ? static_cast<unsigned char>(s[i - 1]) : 0;
}
inline int Len(const std::string& s) { return static_cast<int>(s.size()); }
std::string UCase(std::string s);  // ASCII letters only, as DOS does
std::string LCase(std::string s);
char UCaseChar(char c);
// Numeric value of a text: leading blanks, sign and digits; anything else ends it; no number = 0.
long Val(const std::string& s);
// Decimal text of n, left-padded with '0' to width (a '-' stands after the padding zeros).
std::string NumberField(long n, int width);
// Text left-aligned and padded with blanks to width, cut when longer.
std::string TextField(const std::string& s, int width);
std::string Spaces(int n);
// Two upper-case hex digits per byte, and the value of one hex digit (-1 if none).
std::string HexText(const std::string& bytes);
int HexDigitValue(char c);
// A character DOS takes in a file name: digits, letters (either case) and
// $&#%'()-@^{}~`! (no full stop, underscore or blank).
bool IsFileNameChar(char c);
std::string RTrim(const std::string& s, char c = ' ');
std::string LTrim(const std::string& s, char c = ' ');
std::string Trim(const std::string& s, char c = ' ');
// The non-empty pieces of s between separators ("/a//b" -> "a", "b").
std::vector<std::string> Pieces(const std::string& s, char separator);
// text cut to width characters, but a path in it (the longest word holding a "\")
// is shortened in its middle first ("Z:\TMP\...\LFN.BAT"), so that the file's own
// name and what follows it stay in sight.
std::string FitText(const std::string& text, int width);
// "a > b" as DOS BASIC compares strings: byte by byte, a shorter prefix is smaller.
inline bool TextGreater(const std::string& a, const std::string& b) {
  return a.compare(b) > 0;
}

}  // namespace common
