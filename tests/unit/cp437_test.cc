/*
 * Checks the conversions between code page 437 bytes, code points and UTF-8 against a table
 * written out here, so the library's own table does not vouch for itself. Each code goes out to
 * UTF-8 and back along two ways: host text keeps control codes as they are, while screen text
 * turns them into their glyphs. One function reads both forms back and reports through a flag
 * whether the text had a code for what it held. The later tests feed it malformed and unmappable
 * input, and no test depends on another.
 */
#include "common/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using common::Cp437FromCodePoint;
using common::Cp437Glyph;
using common::Cp437ToUtf8;
using common::Cp437ToUtf8Display;
using common::Utf8ToCp437;

// AppendUtf8 adds to a string, so each call starts from an empty one. The result comes from the
// library's own encoder; tests that need independent bytes spell them in hex.
std::string Utf8(char32_t cp) {
  std::string s;
  common::AppendUtf8(s, cp);
  return s;
}

// The real code page 437, row by row, as published by IBM and Unicode.
constexpr char32_t Reference[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020,
    0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B,
    0x002C, 0x002D, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036,
    0x0037, 0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041,
    0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047, 0x0048, 0x0049, 0x004A, 0x004B, 0x004C,
    0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F, 0x0060, 0x0061, 0x0062,
    0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D,
    0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077, 0x0078,
    0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4,
    0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1,
    0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551,
    0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C,
    0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568,
    0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588,
    0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5,
    0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1,
    0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F,
    0x00B2, 0x25A0, 0x00A0};

TEST(Cp437, TableIsTheRealCodePage) {
  for (int c = 0; c < 256; ++c) EXPECT_EQ(Cp437Glyph[c], Reference[c]) << "code " << c;
}

TEST(Cp437, WellKnownGlyphs) {
  struct Case {
    unsigned char code;
    char32_t glyph;
  } cases[] = {{0x01, 0x263A}, {0x11, 0x25C4}, {0x10, 0x25BA}, {0x7F, 0x2302},
               {0x80, 0x00C7}, {0x9E, 0x20A7}, {0xAE, 0x00AB}, {0xAF, 0x00BB},
               {0xB3, 0x2502}, {0xC4, 0x2500}, {0xC9, 0x2554}, {0xDB, 0x2588},
               {0xE1, 0x00DF}, {0xF9, 0x2219}, {0xFA, 0x00B7}, {0xFE, 0x25A0},
               {0xFF, 0x00A0}};
  for (const auto& c : cases) {
    std::string one(1, static_cast<char>(c.code));
    // The code goes into the message as an int, since an unsigned char would print as a character.
    EXPECT_EQ(Cp437ToUtf8Display(one), Utf8(c.glyph)) << int(c.code);
    EXPECT_EQ(Utf8ToCp437(Utf8(c.glyph)), one) << int(c.code);
  }
}

TEST(Cp437, EveryCodeRoundTrips) {
  for (int c = 0; c < 256; ++c) {
    std::string one(1, static_cast<char>(c));
    // Starts as the opposite of the expected value, so a call that does not write the flag fails
    // the test.
    bool lossless = false;
    // Host text keeps control codes as they are, so all 256 come back.
    EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(one), &lossless), one) << c;
    EXPECT_TRUE(lossless) << c;
    // Screen text shows 00h as a blank; every other code comes back from its glyph.
    std::string back = Utf8ToCp437(Cp437ToUtf8Display(one));
    // Code 0 is drawn as U+0020, whose own code is 20h, so the way back gives a space.
    EXPECT_EQ(back, c == 0 ? std::string(" ") : one) << c;
    // U+0020 stands in the table at 0 and at 32. The reverse lookup must settle on 32, or ordinary
    // spaces would turn into NUL bytes.
    EXPECT_EQ(Cp437FromCodePoint(Reference[c]), c == 0 ? 0x20 : c) << c;
  }
}

TEST(Cp437, GlyphsAreDistinctApartFromTheBlank) {
  std::set<char32_t> seen;
  // Starts at 1 because entry 0 repeats the space of entry 32; with it, the insert at 32 would
  // return false.
  for (int c = 1; c < 256; ++c) EXPECT_TRUE(seen.insert(Cp437Glyph[c]).second) << c;
}

TEST(Cp437, HostTextKeepsControlCodes) {
  EXPECT_EQ(Cp437ToUtf8(std::string("a\tb\r\n\x1b\x7f", 7)), std::string("a\tb\r\n\x1b\x7f", 7));
  // 11h is U+25C4, or E2 97 84 in UTF-8, and 10h is U+25BA, or E2 96 BA.
  EXPECT_EQ(Cp437ToUtf8Display("\x11\x10"), "\xE2\x97\x84\xE2\x96\xBA");
}

// A byte that belongs to no valid sequence is passed on as the code it already is, which counts as
// lossless. In the last case C3 A9 is decoded to code 82h and only FE is copied.
TEST(Cp437, InvalidUtf8IsTakenByteForByte) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"\xFF", "\xFF"},                  // a raw FFh byte is FFh
      {"a\x80z", "a\x80z"},              // lone continuation byte
      {"\xC3", "\xC3"},                  // truncated two-byte sequence at the end
      {"\xC3(", "\xC3("},                // lead byte without its continuation
      {"\xC0\xAF", "\xC0\xAF"},          // overlong form of "/"
      {"\xE0\x80\xAF", "\xE0\x80\xAF"},  // overlong three-byte form
      {"\xED\xA0\x80", "\xED\xA0\x80"},  // a surrogate
      {"\xF5\x80\x80\x80", "\xF5\x80\x80\x80"},
      {"\xC3\xA9\xFE", "\x82\xFE"},      // valid é, then a stray byte
  };
  for (const auto& c : cases) {
    bool lossless = false;
    EXPECT_EQ(Utf8ToCp437(c.in, &lossless), c.out) << c.in;
    EXPECT_TRUE(lossless) << c.in;
  }
}

// U+0080 arrives as the valid sequence C2 80, so it is a character without a code and becomes "?".
// A lone byte 80h, as in the test above, is kept instead.
TEST(Cp437, CharacterCp437LacksBecomesQuestionMark) {
  struct Case {
    char32_t cp;
  } cases[] = {{0x20AC}, {0x4E2D}, {0x1F600}, {0x0100}, {0x2700}, {0x0080}};
  for (const auto& c : cases) {
    bool lossless = true;
    EXPECT_EQ(Utf8ToCp437("x" + Utf8(c.cp) + "y", &lossless), "x?y") << std::hex << static_cast<uint32_t>(c.cp);
    EXPECT_FALSE(lossless);
    EXPECT_EQ(Cp437FromCodePoint(c.cp), -1) << std::hex << static_cast<uint32_t>(c.cp);
  }
}

// A positive result is the length, 0 means a good start that ends too soon, and -1 means the bytes
// cannot form a sequence. E2 followed by "(" is both short and wrong, and wrong wins.
TEST(Cp437, Utf8SequenceLength) {
  struct Case {
    std::string bytes;
    int length;
    char32_t cp;
  } cases[] = {{"A", 1, 'A'},
               {"\xC3\xA9", 2, 0xE9},
               {"\xE2\x94\x80", 3, 0x2500},
               {"\xF0\x9F\x98\x80", 4, 0x1F600},
               {"\xE2\x94", 0, 0},
               {"\xF0\x9F", 0, 0},
               {"\x80", -1, 0},
               {"\xE2(", -1, 0}};
  for (const auto& c : cases) {
    char32_t cp = 0;
    int len = common::Utf8SequenceLength(reinterpret_cast<const unsigned char*>(c.bytes.data()),
                                         c.bytes.size(), &cp);
    EXPECT_EQ(len, c.length) << c.bytes;
    // The code point is compared only when a sequence was decoded; the 0 in the other cases is
    // filler.
    if (len > 0) {
      EXPECT_EQ(static_cast<uint32_t>(cp), static_cast<uint32_t>(c.cp));
    }
  }
}

}  // namespace
