/*
 * Feeds terminal bytes to the key decoder and compares the keys that come out. Bytes go in through
 * FeedDecoder with a time in milliseconds, ExpireDecoder settles what is still waiting at a given
 * time, and TakeKey empties the queue. The clock is just a number passed in, so waits are tested
 * without sleeping, and times must not go backwards within one decoder. Most tests are tables of
 * byte strings and expected keys run through Check; those about timing, pastes, limits or mouse
 * events drive a decoder of their own.
 */
#include "platform/keydecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/keycodes.h"

namespace {

using platform::tty::AltJoinMs;
using platform::tty::EscWaitMs;
using platform::tty::ExpireDecoder;
using platform::tty::FeedDecoder;
using platform::tty::KeyDecoder;
using platform::tty::TakeKey;

// An extended key is a 0 byte followed by its scan code, so X(72) is two bytes long.
std::string X(int scan) { return common::ExtendedKey(scan); }
// Takes capital letters only, because the letter's distance from 'A' is the table index.
std::string Alt(char letter) { return X(common::LetterScanCodes[letter - 'A']); }

// All keys decoded so far, joined; extended keys keep their 0 byte.
std::string Drain(KeyDecoder& d) {
  // This form of TakeKey passes over pasted characters, so only typed keys show up here.
  // DrainMarked is the one that shows both.
  std::string all, key;
  while (TakeKey(d, key)) all += key;
  return all;
}

// Longer than every wait of the decoder.
constexpr int64_t Forever = 100000;

// Bytes arriving in one read, then nothing for longer than any wait.
std::string Decode(const std::string& bytes) {
  // The late expiry settles whatever the bytes left open, such as a lone ESC or a sequence that
  // was never finished.
  KeyDecoder d;
  FeedDecoder(d, bytes.data(), bytes.size(), 1000);
  ExpireDecoder(d, 1000 + Forever);
  return Drain(d);
}

// Makes key strings readable in a failure message, where a 0 byte or a control code would not
// show. X(72) prints as "<0>H", since 72 is the letter H.
std::string Printable(const std::string& keys) {
  std::string out;
  for (unsigned char c : keys) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      out += '<' + std::to_string(c) + '>';
    }
  }
  return out;
}

// The bytes and keys are strings and not plain pointers because they may contain a 0 byte. Such a
// byte needs std::string(1, '\0'), as a literal would end there.
struct Case {
  const char* name;
  std::string bytes;
  std::string keys;
};

void Check(const std::vector<Case>& cases) {
  for (const auto& c : cases)
    EXPECT_EQ(Printable(Decode(c.bytes)), Printable(c.keys)) << c.name;
}

// Control characters that a terminal often handles itself, such as Ctrl-C and Ctrl-S, must arrive
// as keys. DEL and LF are turned into the codes of Backspace and Enter, and a 0 byte becomes an
// extended key because a key is never a lone 0.
TEST(KeyDecoder, OrdinaryKeys) {
  Check({
      {"letter", "a", "a"},
      {"text", "Hello 1!", "Hello 1!"},
      {"backspace DEL", "\x7f", "\x08"},
      {"backspace BS", "\x08", "\x08"},
      {"enter CR", "\r", "\r"},
      {"enter LF", "\n", "\r"},
      {"tab", "\t", "\t"},
      {"ctrl-c is a key", "\x03", "\x03"},
      {"ctrl-z is a key", "\x1a", "\x1a"},
      {"ctrl-backslash is a key", "\x1c", "\x1c"},
      {"ctrl-s and ctrl-q reach the program", "\x13\x11", "\x13\x11"},
      {"ctrl-@ as the BIOS gives it", std::string(1, '\0'), X(3)},
  });
}

// The number after the semicolon is one more than the sum of Shift 1, Alt 2 and Ctrl 4: 5 is Ctrl,
// and 6 is Ctrl with Shift. Shift is ignored on the cursor keys but gives function keys their own
// codes, so Shift-F1 is 84 and Ctrl-F2 is 95.
TEST(KeyDecoder, Xterm) {
  Check({
      {"up", "\x1b[A", X(72)},
      {"down", "\x1b[B", X(80)},
      {"right", "\x1b[C", X(77)},
      {"left", "\x1b[D", X(75)},
      {"home", "\x1b[H", X(71)},
      {"end", "\x1b[F", X(79)},
      {"app up", "\x1bOA", X(72)},
      {"app home", "\x1bOH", X(71)},
      {"app end", "\x1bOF", X(79)},
      {"F1", "\x1bOP", X(59)},
      {"F4", "\x1bOS", X(62)},
      {"F5", "\x1b[15~", X(63)},
      {"F6", "\x1b[17~", X(64)},
      {"F10", "\x1b[21~", X(68)},
      {"ins", "\x1b[2~", X(82)},
      {"del", "\x1b[3~", X(83)},
      {"pgup", "\x1b[5~", X(73)},
      {"pgdn", "\x1b[6~", X(81)},
      {"ctrl-left", "\x1b[1;5D", X(115)},
      {"ctrl-right", "\x1b[1;5C", X(116)},
      {"ctrl-home", "\x1b[1;5H", X(119)},
      {"ctrl-end", "\x1b[1;5F", X(117)},
      {"ctrl-pgup", "\x1b[5;5~", X(132)},
      {"ctrl-pgdn", "\x1b[6;5~", X(118)},
      {"old xterm ctrl-left", "\x1b[5D", X(115)},
      {"shift-up is up", "\x1b[1;2A", X(72)},
      {"ctrl-shift-left is ctrl-left", "\x1b[1;6D", X(115)},
      {"shift-F1", "\x1b[1;2P", X(84)},
      {"ctrl-F2", "\x1b[1;5Q", X(95)},
      {"alt-F10", "\x1b[21;3~", X(113)},
      {"shift-F5", "\x1b[15;2~", X(88)},
      {"shift-tab", "\x1b[Z", X(15)},
      {"keypad enter", "\x1bOM", "\r"},
      {"keypad digit", "\x1bOq", "1"},
  });
}

// Here the number before "~" names the key. The numbers are not consecutive: F5 is 15 and F7 is
// 18, so a scan code can't be had by simply adding an offset.
TEST(KeyDecoder, Vt220) {
  Check({
      {"F1", "\x1b[11~", X(59)},
      {"F2", "\x1b[12~", X(60)},
      {"F3", "\x1b[13~", X(61)},
      {"F4", "\x1b[14~", X(62)},
      {"F5", "\x1b[15~", X(63)},
      {"F7", "\x1b[18~", X(65)},
      {"F8", "\x1b[19~", X(66)},
      {"F9", "\x1b[20~", X(67)},
      {"F10", "\x1b[21~", X(68)},
      {"ins", "\x1b[2~", X(82)},
      {"del", "\x1b[3~", X(83)},
      {"home", "\x1b[1~", X(71)},
      {"end", "\x1b[4~", X(79)},
      {"ctrl-home", "\x1b[1;5~", X(119)},
      {"ctrl-end", "\x1b[4;5~", X(117)},
  });
}

// The last byte carries the modifier: "^" for Ctrl, "$" for Shift and "@" for both, while small
// letters mark modified arrows. Shifted function keys have numbers of their own, so 25 is
// Shift-F3. An extra ESC in front of a whole sequence means Alt.
TEST(KeyDecoder, Rxvt) {
  Check({
      {"home", "\x1b[7~", X(71)},
      {"end", "\x1b[8~", X(79)},
      {"shift-up", "\x1b[a", X(72)},
      {"shift-left", "\x1b[d", X(75)},
      {"ctrl-up", "\x1bOa", X(141)},
      {"ctrl-down", "\x1bOb", X(145)},
      {"ctrl-right", "\x1bOc", X(116)},
      {"ctrl-left", "\x1bOd", X(115)},
      {"ctrl-home", "\x1b[7^", X(119)},
      {"ctrl-end", "\x1b[8^", X(117)},
      {"ctrl-pgup", "\x1b[5^", X(132)},
      {"ctrl-pgdn", "\x1b[6^", X(118)},
      {"ctrl-F1", "\x1b[11^", X(94)},
      {"shift-del", "\x1b[3$", X(83)},
      {"shift-F3", "\x1b[25~", X(86)},
      {"shift-F10", "\x1b[34~", X(93)},
      {"ctrl-shift-home", "\x1b[7@", X(119)},
      {"alt-up (ESC + sequence)", "\x1b\x1b[A", X(152)},
      {"alt-F1 (ESC + SS3)", "\x1b\x1bOP", X(104)},
  });
}

// Arrows in the ESC O form and Home and End in the "~" form have to work side by side, without the
// decoder being told which terminal it serves.
TEST(KeyDecoder, TmuxAndScreen) {
  Check({
      {"home", "\x1b[1~", X(71)},
      {"end", "\x1b[4~", X(79)},
      {"up", "\x1bOA", X(72)},
      {"ctrl-left", "\x1b[1;5D", X(115)},
      {"pgdn", "\x1b[6~", X(81)},
  });
}

// The second "[" is not a final byte here: exactly one more byte belongs to the sequence. That is
// why an unknown "[[Z" disappears while the x after it is kept.
TEST(KeyDecoder, LinuxConsole) {
  Check({
      {"F1", "\x1b[[A", X(59)},
      {"F2", "\x1b[[B", X(60)},
      {"F5", "\x1b[[E", X(63)},
      {"F6", "\x1b[17~", X(64)},
      {"home", "\x1b[1~", X(71)},
      {"end", "\x1b[4~", X(79)},
      {"unknown [[ form swallowed", "\x1b[[Zx", "x"},
  });
}

// ESC O is both Alt-O and the start of a longer sequence, so it is settled only by the wait or by
// a byte that can't continue it. A non-ASCII character after ESC is dropped whole, so its second
// byte does not turn up as a key. Literals such as "\x1b" "a" are split because the a would
// otherwise be read as part of the hex number.
TEST(KeyDecoder, AltLetterAndDigit) {
  Check({
      {"alt-a", "\x1b" "a", Alt('A')},
      {"alt-A", "\x1b" "A", Alt('A')},
      {"alt-z", "\x1bz", Alt('Z')},
      {"alt-m", "\x1bm", Alt('M')},
      {"alt-o alone", "\x1bO", Alt('O')},
      {"alt-O then a control key", "\x1bO\r", Alt('O') + "\r"},
      {"alt-1", "\x1b" "1", X(120)},
      {"alt-0", "\x1b" "0", X(129)},
      {"alt + punctuation is no key", "\x1b,k", "k"},
      {"alt + non-ASCII is no key", "\x1b\xC3\xA9k", "k"},
  });
  // Runs through the whole alphabet, since scan codes follow the keyboard's rows and not the
  // letters' order.
  for (int i = 0; i < 26; ++i) {
    std::string lower = std::string("\x1b") + static_cast<char>('a' + i);
    EXPECT_EQ(Decode(lower), X(common::LetterScanCodes[i])) << i;
  }
}

TEST(KeyDecoder, LoneEscWaitsThenIsEsc) {
  KeyDecoder d;
  FeedDecoder(d, "\x1b", 1, 1000);
  std::string key;
  EXPECT_FALSE(TakeKey(d, key));
  // The deadline is a point in time and not a duration. One millisecond before it nothing comes
  // out, and at the deadline itself the ESC does.
  EXPECT_EQ(d.deadline, 1000 + EscWaitMs);
  ExpireDecoder(d, 1000 + EscWaitMs - 1);
  EXPECT_FALSE(TakeKey(d, key));
  ExpireDecoder(d, 1000 + EscWaitMs);
  ASSERT_TRUE(TakeKey(d, key));
  EXPECT_EQ(key, "\x1b");
  // -1 means that nothing is waiting.
  EXPECT_EQ(d.deadline, -1);
}

TEST(KeyDecoder, EscThenKeyAfterTheWaitAreTwoKeys) {
  KeyDecoder d;
  FeedDecoder(d, "\x1b", 1, 1000);
  // The caller did not expire in between: the late "a" still does not join.
  FeedDecoder(d, "a", 1, 1000 + EscWaitMs + 5);
  EXPECT_EQ(Drain(d), "\x1b" "a");
}

// With two ESCs before a letter, the first is a key of its own and the second makes Alt with the
// letter. Control keys never join an ESC, so Esc and Enter stay two keys.
TEST(KeyDecoder, EscBeforeControlKeysAndTwoEscs) {
  Check({
      {"esc then enter", "\x1b\r", "\x1b\r"},
      {"esc esc", "\x1b\x1b", "\x1b\x1b"},
      {"esc esc letter", "\x1b\x1bx", "\x1b" + Alt('X')},
      {"three escs", "\x1b\x1b\x1b", "\x1b\x1b\x1b"},
  });
}

TEST(KeyDecoder, SplitAcrossReadsDecodesTheSame) {
  const std::string streams[] = {"\x1b[1;5D", "\x1b[21~", "\x1bOP", "\x1b[[A",
                                 "\x1b\x1b[A", "a\x1b[5^b", "\xE2\x94\x80", "\x1bq",
                                 "\x1b]0;ab\x07q", "\x1bP1$r\x1b\\q", "\x1b[200~ab\x1b[201~c"};
  for (const auto& s : streams) {
    std::string whole = Decode(s);
    // Tries each inner cut with both parts non-empty. The second part comes AltJoinMs later, the
    // longest gap at which ESC and a letter still make one Alt key, so "\x1bq" gives the same
    // result split or whole.
    for (size_t cut = 1; cut < s.size(); ++cut) {
      KeyDecoder d;
      FeedDecoder(d, s.data(), cut, 1000);
      FeedDecoder(d, s.data() + cut, s.size() - cut, 1000 + AltJoinMs);
      ExpireDecoder(d, 1000 + Forever);
      EXPECT_EQ(Printable(Drain(d)), Printable(whole)) << Printable(s) << " cut " << cut;
    }
    // Byte by byte.
    KeyDecoder d;
    // One millisecond between bytes, so no wait runs out within a sequence.
    for (size_t i = 0; i < s.size(); ++i) FeedDecoder(d, s.data() + i, 1, 1000 + int64_t(i));
    ExpireDecoder(d, 5000);
    EXPECT_EQ(Printable(Drain(d)), Printable(whole)) << Printable(s);
  }
}

// The letter after each sequence shows that the decoder stops swallowing at the right byte. A
// control byte or an ESC inside a sequence ends it and still counts: the Enter is delivered, and
// the ESC starts the arrow that follows.
TEST(KeyDecoder, UnknownSequencesAreSwallowedWhole) {
  Check({
      {"unknown CSI final", "\x1b[99zq", "q"},
      {"unknown tilde code", "\x1b[99~q", "q"},
      {"private parameters (a mouse button released)", "\x1b[<0;12;5mq", "q"},
      {"focus in", "\x1b[Iq", "q"},
      {"cursor position report", "\x1b[12;40Rq", "q"},
      {"intermediate byte", "\x1b[1 qz", "z"},
      {"keypad five", "\x1b[Eq", "q"},
      {"unknown SS3", "\x1bOzq", "q"},
      {"modifyOtherKeys", "\x1b[27;5;9~q", "q"},
      {"incomplete CSI at the wait", "\x1b[1;5", ""},
      {"CSI cut by a control byte", "\x1b[12\rq", "\rq"},
      {"CSI cut by ESC", "\x1b[1\x1b[Aq", X(72) + "q"},
  });
}

TEST(KeyDecoder, OverlongSequenceIsBoundedAndSwallowed) {
  KeyDecoder d;
  // Far more digits than the decoder will hold. It must drop the surplus but remember that it is
  // inside a sequence, so that the "~" still ends it and only the x comes out.
  std::string s = "\x1b[" + std::string(10000, '1');
  FeedDecoder(d, s.data(), s.size(), 1000);
  EXPECT_LE(d.held.size(), platform::tty::MaxSequence + 2);
  FeedDecoder(d, "~x", 2, 1001);
  EXPECT_EQ(Drain(d), "x");
  EXPECT_TRUE(d.held.empty());
}

// Input is decoded as UTF-8 and delivered in code page 437, so C3 A9 becomes the single byte 82h.
// Bytes that don't form a character are passed on as they are, including a lead byte left alone
// until its wait runs out.
TEST(KeyDecoder, Utf8Input) {
  Check({
      {"e acute", "\xC3\xA9", "\x82"},
      {"box drawing", "\xE2\x94\x80", "\xC4"},
      {"pound", "\xC2\xA3", "\x9C"},
      {"no-break space", "\xC2\xA0", "\xFF"},
      {"invalid byte taken as CP437", "\xFF", "\xFF"},
      {"lone lead byte at the wait", "\xC3", "\xC3"},
      {"lead byte then ASCII", "\xC3(", "\xC3("},
  });
}

TEST(KeyDecoder, CharacterCp437LacksIsDroppedAndCounted) {
  KeyDecoder d;
  std::string s = "a\xE2\x82\xAC" "b\xF0\x9F\x98\x80";  // euro sign, emoji
  FeedDecoder(d, s.data(), s.size(), 0);
  EXPECT_EQ(Drain(d), "ab");
  // Characters are counted and not bytes: the three bytes of the euro sign and the four of the
  // emoji make 2.
  EXPECT_EQ(d.rejected, 2);
}

TEST(KeyDecoder, NoKeyIsEverALoneZeroOrEmpty) {
  // Every key string is one non-zero byte or 0 + scan code.
  std::string soup;
  // All byte values in order, followed by sequences that break off or run into each other, to
  // reach as many odd states as one string can.
  for (int i = 0; i < 256; ++i) soup += static_cast<char>(i);
  soup += "\x1b[\x1bO\x1b\x1b\x1b[[\x1b[1;\x1bO5";
  // The second pass leaves out the leading 0 byte, so the stream then begins with 01h.
  for (int start = 0; start < 2; ++start) {
    KeyDecoder d;
    FeedDecoder(d, soup.data() + start, soup.size() - start, 0);
    ExpireDecoder(d, 1000);
    std::string key;
    while (TakeKey(d, key)) {
      ASSERT_FALSE(key.empty());
      if (key[0] == '\0')
        EXPECT_EQ(key.size(), 2u);
      else
        EXPECT_EQ(key.size(), 1u);
    }
  }
}

// Bytes arriving in pieces at given moments (ms), then nothing for good.
struct Piece {
  // The moments count from the start of the case and must be given in rising order.
  std::string bytes;
  int64_t at;
};

std::string DecodePieces(const std::vector<Piece>& pieces, int escDelay = EscWaitMs) {
  KeyDecoder d;
  // Set before the first byte, because the deadline is worked out when the ESC arrives.
  d.escDelayMs = escDelay;
  for (const auto& p : pieces) {
    // The platform expires the decoder whenever it wakes up, before new bytes.
    ExpireDecoder(d, 1000 + p.at);
    FeedDecoder(d, p.bytes.data(), p.bytes.size(), 1000 + p.at);
  }
  ExpireDecoder(d, 1000 + Forever);
  return Drain(d);
}

// How long bytes may be apart depends on what is held. A letter joins an ESC only within
// AltJoinMs, while "[" or "O" may come at any time in the ESC's wait. An ESC [ that came in one
// read waits longer for its rest: 300 ms is fine, 700 ms is not. If the "[" came on its own after
// the ESC and nothing completes it, both count as typed keys and are not swallowed.
TEST(KeyDecoder, SlowLinksAndKeysTypedByHand) {
  struct TimedCase {
    const char* name;
    std::vector<Piece> pieces;
    std::string keys;
    // Only the cases that change the delay name it. With 300 a "[A" after 250 ms still joins, and
    // with 0 it is too late after 1 ms.
    int escDelay = EscWaitMs;
  };
  const std::string esc = "\x1b";
  const TimedCase cases[] = {
      {"arrow split 80 ms after its ESC", {{esc, 0}, {"[A", 80}}, X(72)},
      {"arrow split after ESC and after ESC [", {{esc, 0}, {"[", 80}, {"A", 380}}, X(72)},
      {"arrow split 300 ms after its ESC [", {{"\x1b[", 0}, {"A", 300}}, X(72)},
      {"SS3 split after its ESC", {{esc, 0}, {"OB", 60}}, X(80)},
      {"SS3 split 300 ms after its ESC O", {{"\x1bO", 0}, {"P", 300}}, X(59)},
      {"CSI split 500 ms inside its parameters", {{"\x1b[1;", 0}, {"5D", 500}}, X(115)},
      {"Esc then Y 30 ms apart", {{esc, 0}, {"y", 30}}, "\x1by"},
      {"Esc then Y a few ms apart is Alt-Y", {{esc, 0}, {"y", AltJoinMs}}, Alt('Y')},
      {"Esc then Y in one read is Alt-Y", {{"\x1by", 0}}, Alt('Y')},
      {"Esc then 1 30 ms apart", {{esc, 0}, {"1", 30}}, "\x1b" "1"},
      {"Esc then Esc 50 ms apart", {{esc, 0}, {esc, 50}}, "\x1b\x1b"},
      {"Esc, [ typed by hand, nothing more", {{esc, 0}, {"[", 50}}, "\x1b["},
      {"Esc, O typed by hand, nothing more", {{esc, 0}, {"O", 50}}, "\x1bO"},
      {"Esc, [ 1 typed by hand, then Enter", {{esc, 0}, {"[1", 50}, {"\r", 200}}, "\x1b[1\r"},
      {"ESC [ alone for the whole wait is swallowed", {{"\x1b[", 0}, {"A", 700}}, "A"},
      {"ESC O alone for the whole wait is Alt-O", {{"\x1bO", 0}, {"A", 700}}, Alt('O') + "A"},
      {"a [ after the lone ESC's wait", {{esc, 0}, {"[A", 150}}, "\x1b[A"},
      {"a longer Esc delay waits longer", {{esc, 0}, {"[A", 250}}, X(72), 300},
      {"an Esc delay of 0 decides at once", {{esc, 0}, {"[A", 1}}, "\x1b[A", 0},
      {"an introducer alone is Alt + its key", {{"\x1bP", 0}, {"x", 50}}, Alt('P') + "x"},
      {"a string's text later is typed text", {{"\x1b]", 0}, {"0;t", 50}}, "0;t"},
      {"an unfinished string ends after the wait", {{"\x1b]0;abc", 0}, {"q", 700}}, "q"},
      {"a string's ESC \\ split", {{"\x1b]0;a\x1b", 0}, {"\\q", 100}}, "q"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Printable(DecodePieces(c.pieces, c.escDelay)), Printable(c.keys)) << c.name;
}

TEST(KeyDecoder, TerminalStringsAreSwallowedWhole) {
  Check({
      {"OSC ended by BEL (window title)", "\x1b]0;A title\x07q", "q"},
      {"OSC ended by ESC \\", "\x1b]11;rgb:0000/0000/0000\x1b\\q", "q"},
      {"DCS (a DECRQSS reply)", "\x1bP1$r0;1m\x1b\\q", "q"},
      {"APC", "\x1b_Gi=1;OK\x1b\\q", "q"},
      {"PM", "\x1b^AB1\x1b\\q", "q"},
      {"string with UTF-8 text", "\x1b]2;\xC3\xA9t\xC3\xA9\x07q", "q"},
      {"string cancelled by CAN", "\x1b]0;AB\x18q", "q"},
      {"string cut by another sequence", "\x1b]0;AB\x1b[Aq", X(72) + "q"},
      {"string unfinished at the wait", "\x1bP1$rAB", ""},
      {"OSC introducer alone is no key", "\x1b]", ""},
      {"DCS introducer alone is Alt-P", "\x1bP", Alt('P')},
  });
}

TEST(KeyDecoder, LongStringIsSwallowedWithoutHoldingIt) {
  KeyDecoder d;
  // The text is much longer than the decoder may hold, so it has to be thrown away as it arrives.
  std::string s = "\x1b]0;" + std::string(100000, 'A');
  FeedDecoder(d, s.data(), s.size(), 1000);
  EXPECT_LE(d.held.size(), platform::tty::MaxSequence + 2);
  FeedDecoder(d, "\x07x", 2, 1001);
  EXPECT_EQ(Drain(d), "x");
  // Once BEL has ended the string, nothing may be left for a later expiry to settle.
  EXPECT_FALSE(platform::tty::DecoderWaiting(d));
}

// Pasted text and typed keys, in order: pasted characters in {}.
std::string DrainMarked(KeyDecoder& d) {
  // A brace is written only where typed and pasted keys change places, so two pastes with no typed
  // key between them share one pair. The last brace is added after the loop when the queue ends in
  // pasted text.
  std::string all, key;
  bool pasted = false, inPaste = false;
  while (TakeKey(d, key, pasted)) {
    if (pasted != inPaste) all += pasted ? '{' : '}';
    inPaste = pasted;
    all += Printable(key);
  }
  if (inPaste) all += '}';
  return all;
}

// Inside a paste an ESC is dropped and the rest is taken as text, so no pasted sequence can act as
// a key. CR and LF make one Enter only when they are direct neighbours in that order: a tab
// between them is dropped but still parts them. A pause of 1000 ms keeps the paste open, while one
// of 2100 ms ends it, so a lost end marker does not swallow the keyboard for good.
TEST(KeyDecoder, BracketedPaste) {
  struct PasteCase {
    const char* name;
    std::vector<Piece> pieces;
    std::string keys;
  };
  const PasteCase cases[] = {
      {"text", {{"\x1b[200~Hello, World 1\x1b[201~", 0}}, "{Hello, World 1}"},
      {"control characters dropped, a line end kept as Enter",
       {{"\x1b[200~a\tb\r\nc\x01" "d\x1b\x7f" "e\x1b[201~", 0}},
       "{ab<13>cde}"},
      {"CR LF, CR and LF are one line end each; LF CR two",
       {{"\x1b[200~a\r\nb\rc\nd\n\re\x1b[201~", 0}}, "{a<13>b<13>c<13>d<13><13>e}"},
      {"CR LF split between reads", {{"\x1b[200~a\r", 0}, {"\nb\x1b[201~", 5}}, "{a<13>b}"},
      {"a tab between CR and LF parts them", {{"\x1b[200~a\r\t\nb\x1b[201~", 0}},
       "{a<13><13>b}"},
      {"sequences inside are text", {{"\x1b[200~\x1b[Ax\x1b[201~", 0}}, "{[Ax}"},
      {"UTF-8 as CP437, characters CP437 lacks dropped",
       {{"\x1b[200~\xC3\xA9\xE2\x82\xAC!\x1b[201~", 0}}, "{<130>!}"},
      {"CP437 glyphs of control codes dropped", {{"\x1b[200~\xE2\x98\xBA" "a\x1b[201~", 0}}, "{a}"},
      {"keys after the paste are typed", {{"\x1b[200~ab\x1b[201~c\x1b[A", 0}}, "{ab}c<0>H"},
      {"keys before it too", {{"x\x1b[200~ab\x1b[201~", 0}}, "x{ab}"},
      {"end marker split", {{"\x1b[200~ab\x1b[2", 0}, {"01~c", 5}}, "{ab}c"},
      {"end marker split after its ESC", {{"\x1b[200~ab\x1b", 0}, {"[201~c", 300}}, "{ab}c"},
      {"start marker split", {{"\x1b[20", 0}, {"0~ab\x1b[201~", 300}}, "{ab}"},
      {"a paste in pieces", {{"\x1b[200~ab", 0}, {"cd", 500}, {"ef\x1b[201~", 1500}}, "{abcdef}"},
      {"an ESC [ that is no end marker", {{"\x1b[200~a\x1b[202~b\x1b[201~", 0}}, "{a[202~b}"},
      {"end marker never comes: keys are typed after the wait",
       {{"\x1b[200~ab", 0}, {"c", 100}, {"d", 2200}}, "{abc}d"},
      {"an end marker alone is swallowed", {{"a\x1b[201~b", 0}}, "ab"},
  };
  for (const auto& c : cases) {
    KeyDecoder d;
    for (const auto& p : c.pieces) {
      // The same order as in DecodePieces: waits that have run out are settled before the new
      // bytes are seen.
      ExpireDecoder(d, 1000 + p.at);
      FeedDecoder(d, p.bytes.data(), p.bytes.size(), 1000 + p.at);
    }
    ExpireDecoder(d, 1000 + Forever);
    EXPECT_EQ(DrainMarked(d), c.keys) << c.name;
  }
}

TEST(KeyDecoder, PasteIsBoundedAndPassedOverByTheTypedKeyReader) {
  KeyDecoder d;
  std::string s = "\x1b[200~" + std::string(100000, 'a') + "\x1b[201~x";
  FeedDecoder(d, s.data(), s.size(), 1000);
  // The pasted text is cut at MaxPaste, and the 1 is the typed x, which must get through even
  // after an overlong paste.
  EXPECT_EQ(d.keys.size(), platform::tty::MaxPaste + 1);
  // Characters cut off by the limit are not counted as rejected, unlike those missing from code
  // page 437.
  EXPECT_EQ(d.rejected, 0);
  std::string key;
  ASSERT_TRUE(TakeKey(d, key));  // the pasted keys are passed over
  EXPECT_EQ(key, "x");
  EXPECT_FALSE(TakeKey(d, key));
}

TEST(KeyDecoder, CursorReportWhenAsked) {
  KeyDecoder d;
  // The request holds for one report only: the first one sets reportSeen and clears this flag. The
  // report gives no key, and the letters around it stay in order.
  d.expectReport = true;
  std::string s = "a\x1b[1;1Rb";
  FeedDecoder(d, s.data(), s.size(), 1000);
  EXPECT_TRUE(d.reportSeen);
  EXPECT_FALSE(d.expectReport);
  EXPECT_EQ(Drain(d), "ab");
  // Not asked for, the same bytes are a key (Shift-F3 in some terminals' forms).
  EXPECT_EQ(Decode("\x1b[1;2R"), X(86));
}

// Only a whole number from 0 to 5000 is taken. Text after the digits, a minus sign, or a number
// too large to hold gives the default and is not cut to the nearest limit.
TEST(KeyDecoder, EscDelaySetting) {
  struct {
    const char* text;
    int ms;
  } cases[] = {{nullptr, EscWaitMs}, {"", EscWaitMs}, {"250", 250}, {"0", 0}, {"5000", 5000},
               {"5001", EscWaitMs}, {"-5", EscWaitMs}, {"12ms", EscWaitMs},
               {"99999999999999999999", EscWaitMs}};
  for (const auto& c : cases)
    EXPECT_EQ(platform::tty::EscDelayFrom(c.text), c.ms) << (c.text ? c.text : "(unset)");
}

// A setting that is given decides alone: "0" turns the mouse off, and any other value here turns
// it on, even under screen. Without one, the mouse is on unless the second value, which screen
// sets for its sessions, is non-empty.
TEST(KeyDecoder, MouseOffUnderGnuScreenUnlessAsked) {
  struct {
    const char* setting;
    const char* sty;
    bool on;
  } cases[] = {{nullptr, nullptr, true}, {nullptr, "", true},        {"0", nullptr, false},
               {nullptr, "1234.pts-0.host", false}, {"1", "1234.pts-0.host", true},
               {"0", "1234.pts-0.host", false},    {"yes", nullptr, true}};
  for (const auto& c : cases)
    EXPECT_EQ(platform::tty::MouseWanted(c.setting, c.sty), c.on)
        << (c.setting ? c.setting : "(unset)") << " / " << (c.sty ? c.sty : "(unset)");
}

// The console's bits are 1 Shift, 2 AltGr, 4 Ctrl, 8 Alt, 16 left Shift and 32 right Shift. A
// Shift without a side counts as the left one, and AltGr counts as Alt. The three lock bits move
// up by four, so all locks give 0x70 and together with all the shift keys 0x7F.
TEST(KeyDecoder, BiosShiftFlagsFromLinuxConsole) {
  struct Case {
    int shift, locks, bios;
  } cases[] = {
      {0, 0, 0x00},       {1 | 16, 0, 0x02},  {1 | 32, 0, 0x01}, {1, 0, 0x02},
      {4, 0, 0x04},       {4 | 64, 0, 0x04},  {8, 0, 0x08},      {2, 0, 0x08},
      {0, 1, 0x10},       {0, 2, 0x20},       {0, 4, 0x40},      {1 | 16 | 32 | 4 | 8, 7, 0x7F},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::tty::BiosShiftFlags(c.shift, c.locks), c.bios) << c.shift << "/" << c.locks;
}

}  // namespace

namespace {

// SGR mouse reports: the mouse key with the event, or nothing at all.
TEST(KeyDecoder, MouseReports) {
  using platform::MouseAction;
  // A report holds button, column and row in that order, so "0;12;5" is row 5, column 12. A
  // capital M is a press and a small m a release. Ctrl adds 16 to the button and does not matter,
  // while 32 marks motion, which gives no key. Cells count from 1, so a 0 is refused.
  struct Case {
    const char* name;
    std::string bytes;
    MouseAction action;  // None: swallowed, no key
    int row, col;
  } cases[] = {
      {"left press", "\x1b[<0;12;5M", MouseAction::Click, 5, 12},
      {"left press with Ctrl", "\x1b[<16;80;25M", MouseAction::Click, 25, 80},
      {"wheel up", "\x1b[<64;3;4M", MouseAction::WheelUp, 4, 3},
      {"wheel down", "\x1b[<65;3;4M", MouseAction::WheelDown, 4, 3},
      {"release", "\x1b[<0;12;5m", MouseAction::None, 0, 0},
      {"right press", "\x1b[<2;12;5M", MouseAction::None, 0, 0},
      {"motion with the button held", "\x1b[<32;12;5M", MouseAction::None, 0, 0},
      {"no cell", "\x1b[<0;0;5M", MouseAction::None, 0, 0},
      {"two numbers only", "\x1b[<0;5M", MouseAction::None, 0, 0},
      {"huge numbers", "\x1b[<0;99999999;99999999M", MouseAction::Click, 10000, 10000},
  };
  for (const Case& c : cases) {
    KeyDecoder d;
    FeedDecoder(d, c.bytes.data(), c.bytes.size(), 1000);
    ExpireDecoder(d, 1000 + Forever);
    // The queue itself is checked, so that not even an empty or unknown mouse key may be left in
    // it.
    if (c.action == MouseAction::None) {
      EXPECT_TRUE(d.keys.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(d.keys.size(), 1u) << c.name;
    EXPECT_EQ(d.keys.front().key, X(common::ScanMouse)) << c.name;
    EXPECT_EQ(static_cast<int>(d.keys.front().mouse.action), static_cast<int>(c.action)) << c.name;
    // Compared with "at least" because of the huge numbers: 99999999 may be limited, but must not
    // come out as a small cell.
    EXPECT_GE(d.keys.front().mouse.row, c.row) << c.name;
    EXPECT_GE(d.keys.front().mouse.col, c.col) << c.name;
  }
  // A report split by a slow link, and keys around it, stay what they were.
  KeyDecoder d;
  // The first read stops inside the column number, whose digits 1 and 0 must join to 10 across the
  // gap of 50 ms. The lengths 7 and 5 count the bytes, with ESC as one.
  FeedDecoder(d, "a\x1b[<0;1", 7, 1000);
  FeedDecoder(d, "0;2Mb", 5, 1050);
  ExpireDecoder(d, 1050 + Forever);
  EXPECT_EQ(Printable(Drain(d)), Printable("a" + X(common::ScanMouse) + "b"));
}

}  // namespace
