// Terminal input bytes to the program's key strings: one character for an
// ordinary key, character 0 + BIOS scan code for an extended key. Knows the
// xterm, VT220, rxvt, tmux/screen and Linux console sequences. Pure: the caller
// feeds bytes with the time they arrived and asks for keys.
//
// Timing, for links that split what the terminal sent in one write:
// - a lone ESC waits escDelayMs (QUADRANT_ESC_DELAY) for a "[" or "O";
// - once "ESC [" or "ESC O" (or any other unfinished sequence) has arrived, the
//   rest is waited for SequenceWaitMs;
// - ESC and another key make Alt+key only when they arrive together, in one read
//   or at most AltJoinMs apart: Esc, then Y typed by hand, are Esc and Y.
// Strings the terminal sends (OSC "ESC ]", DCS "ESC P", APC "ESC _", PM "ESC ^")
// are swallowed up to their terminator, BEL or "ESC \".
//
// Bracketed paste: the text between "ESC [ 200 ~" and "ESC [ 201 ~" becomes
// ordinary one-character keys marked as pasted. Each line end (CR LF, CR or LF)
// becomes a pasted Enter, which only a multi-line field acts on (a new line); the
// other control characters (tabs too) are dropped. Only a field takes pasted keys,
// as typed text; the three-argument TakeKey tells them apart, the two-argument one
// passes them over.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "platform/console.h"

namespace platform::tty {

// How long a lone ESC waits for the rest of a sequence, unless set otherwise.
inline constexpr int EscWaitMs = 100;
// How long the rest of a sequence is waited for once "ESC [" or "ESC O" came.
inline constexpr int SequenceWaitMs = 600;
// ESC and a key at most this far apart arrived together (Alt+key).
inline constexpr int AltJoinMs = 10;
// A paste whose end marker does not come ends after this long without input.
inline constexpr int PasteIdleMs = 2000;
// Longest control sequence kept; a longer one is discarded up to its final byte.
inline constexpr size_t MaxSequence = 32;
// Characters kept of one paste (a field holds far fewer); the rest is dropped.
inline constexpr size_t MaxPaste = 4096;

// SGR mouse reports ("CSI < b ; x ; y M", 1006): a press of the left button and a
// turn of the wheel become the mouse key (common::KeyMouse) with the event beside
// it; releases, motion and the other buttons are swallowed.
struct DecodedKey {
  std::string key;
  bool pasted = false;
  MouseEvent mouse = {};
};

struct KeyDecoder {
  int escDelayMs = EscWaitMs;  // the lone ESC's wait
  std::string held;          // an incomplete sequence waiting for more bytes
  int64_t deadline = -1;     // when what is waited for is decided as it stands; -1 none
  int64_t heldAt = 0;        // when the held bytes last grew
  size_t heldLate = std::string::npos;  // index in held of the first byte that came apart
  bool skipping = false;     // inside an over-long sequence: discard to its final byte
  bool inString = false;     // inside an OSC, DCS, APC or PM string: discard to its end
  bool pasting = false;      // inside a bracketed paste
  size_t pastedCount = 0;    // characters kept of this paste
  bool pastedCr = false;     // the paste's last byte was CR: an LF after it is its line end
  bool expectReport = false;  // a cursor position report was asked for
  bool reportSeen = false;   // ... and has come
  std::deque<DecodedKey> keys;  // decoded keys, oldest first
  int rejected = 0;          // typed characters CP437 lacks, dropped
};

// Decodes bytes that arrived at nowMs; complete keys go to d.keys.
void FeedDecoder(KeyDecoder& d, const char* bytes, size_t count, int64_t nowMs);
// Once the deadline has passed, decides what was waited for without waiting for
// more (a lone ESC becomes Esc, an unfinished string or paste ends).
void ExpireDecoder(KeyDecoder& d, int64_t nowMs);
// True while bytes, a string or a paste wait for more (exactly when deadline >= 0).
bool DecoderWaiting(const KeyDecoder& d);
// The oldest decoded key; false when there is none.
bool TakeKey(KeyDecoder& d, std::string& key, bool& pasted);
// The oldest key typed, pasted keys passed over (dropped).
bool TakeKey(KeyDecoder& d, std::string& key);
// The lone ESC's wait from the text of QUADRANT_ESC_DELAY (milliseconds, 0..5000);
// EscWaitMs when unset or not a number.
int EscDelayFrom(const char* text);
// Whether mouse reports are asked for, from QUADRANT_MOUSE ("0" off, "1" on) and
// STY: GNU screen holds a lone ESC back while a report may follow, so Esc there
// would wait for the next key; off under screen unless asked for.
bool MouseWanted(const char* setting, const char* screenSession);

// Linux console shift state (TIOCLINUX 6) and keyboard lock flags (KDGKBLED) as
// BIOS shift flags: 01h right shift, 02h left shift, 04h ctrl, 08h alt,
// 10h scroll, 20h num, 40h caps.
int BiosShiftFlags(int shiftState, int lockFlags);

// The cursor block and the function keys before modifiers, and the BIOS key string
// of one pressed with them (Ctrl first, then Alt, then Shift, as the decoder does).
enum class BlockKey { Up, Down, Right, Left, Home, End, Ins, Del, PgUp, PgDn, F1, F2, F3,
                      F4, F5, F6, F7, F8, F9, F10, F11, F12 };
std::string ModifiedKey(BlockKey key, bool shift, bool alt, bool ctrl);

}  // namespace platform::tty
