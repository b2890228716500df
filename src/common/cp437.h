// Code page 437 <-> UTF-8 at the host boundary.
#pragma once
#include <cstdint>
#include <string>

namespace common {

// Unicode code point of each CP437 code as a glyph on screen (01h..1Fh and 7Fh as
// their pictures; 00h shows as a blank).
extern const char32_t Cp437Glyph[256];

// Screen text: every byte as its glyph.
std::string Cp437ToUtf8Display(const std::string& cp437);
// Host text (file names, environment, command line, batch lines): control codes stay
// control codes, everything else as its glyph.
std::string Cp437ToUtf8(const std::string& cp437);
void AppendUtf8(std::string& out, char32_t cp);

// The CP437 code of a code point (glyph or control form); -1 when CP437 lacks it.
int Cp437FromCodePoint(char32_t cp);
// UTF-8 to CP437. A byte sequence that is not valid UTF-8 is taken byte for byte;
// a character CP437 lacks becomes '?', and `lossless` (when given) turns false.
std::string Utf8ToCp437(const std::string& utf8, bool* lossless = nullptr);

// Length of a valid UTF-8 sequence starting at s[0] (1..4), 0 when s holds only a
// valid but incomplete prefix, -1 when s[0] does not start a valid sequence.
int Utf8SequenceLength(const unsigned char* s, size_t n, char32_t* cp);

}  // namespace common
