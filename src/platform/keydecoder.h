// Terminal input bytes to the program's key strings: one character for an
// ordinary key, character 0 + BIOS scan code for an extended key. Knows the
// xterm, VT220, rxvt, tmux/screen and Linux console sequences. Pure: the caller
// feeds bytes with the time they arrived and asks for keys.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace platform::tty {

// How long a lone ESC (or any incomplete sequence) waits for the rest.
inline constexpr int EscWaitMs = 50;
// Longest control sequence kept; a longer one is discarded up to its final byte.
inline constexpr size_t MaxSequence = 32;

struct KeyDecoder {
  std::string held;          // an incomplete sequence waiting for more bytes
  int64_t deadline = -1;     // when the held bytes are decided as they stand; -1 none
  bool skipping = false;     // inside an over-long sequence: discard to its final byte
  std::deque<std::string> keys;  // decoded key strings, oldest first
  int rejected = 0;          // typed characters CP437 lacks, dropped
};

// Decodes bytes that arrived at nowMs; complete keys go to d.keys.
void FeedDecoder(KeyDecoder& d, const char* bytes, size_t count, int64_t nowMs);
// Once the deadline has passed, decides the held bytes without waiting for more
// (a lone ESC becomes Esc).
void ExpireDecoder(KeyDecoder& d, int64_t nowMs);
// The oldest decoded key; false when there is none.
bool TakeKey(KeyDecoder& d, std::string& key);

// Linux console shift state (TIOCLINUX 6) and keyboard lock flags (KDGKBLED) as
// BIOS shift flags: 01h right shift, 02h left shift, 04h ctrl, 08h alt,
// 10h scroll, 20h num, 40h caps.
int BiosShiftFlags(int shiftState, int lockFlags);

}  // namespace platform::tty
