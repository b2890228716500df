// The key decoder on arbitrary bytes in arbitrary chunks and pauses. Every key
// must be one non-zero character or 0 + scan code (a pasted one a character or a
// line end), the held bytes stay bounded, and bytes that arrive together (at most
// AltJoinMs apart) decode as if they came in one read, pasted keys included.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/keydecoder.h"

namespace {

using platform::tty::KeyDecoder;

void CheckState(const KeyDecoder& d) {
  if (d.held.size() > platform::tty::MaxSequence + 2) std::abort();
  if (platform::tty::DecoderWaiting(d) != (d.deadline >= 0)) std::abort();
}

// Every key, the pasted ones marked "P" and the typed ones "K", so that chunking
// must keep what was pasted as well as what was typed.
std::string Drain(KeyDecoder& d) {
  std::string all, key;
  bool pasted = false;
  while (platform::tty::TakeKey(d, key, pasted)) {
    bool ordinary = key.size() == 1 && key[0] != '\0';
    bool extended = key.size() == 2 && key[0] == '\0';
    if (!ordinary && !extended) std::abort();
    // A paste gives text and line ends (as Enter), never another control key.
    if (pasted && (!ordinary || (static_cast<unsigned char>(key[0]) < 0x20 && key[0] != '\r')))
      std::abort();
    all += pasted ? 'P' : 'K';
    all += key;
  }
  return all;
}

}  // namespace

// Input: records of one control byte and up to 31 payload bytes. The control
// byte gives the chunk length (low 5 bits) and the pause before it (high 3 bits).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KeyDecoder quick, paused, whole;
  std::string payload, quickKeys, pausedKeys;
  int64_t quickNow = 0, pausedNow = 0;
  size_t i = 0;
  while (i < size) {
    unsigned ctl = data[i++];
    size_t len = ctl & 0x1F;
    if (len > size - i) len = size - i;
    const char* chunk = reinterpret_cast<const char*>(data + i);
    i += len;
    payload.append(chunk, len);

    // Pauses within AltJoinMs: the bytes count as arriving together.
    if (len > 0) quickNow += ((ctl >> 5) & 3) * (platform::tty::AltJoinMs / 3);
    platform::tty::ExpireDecoder(quick, quickNow);
    platform::tty::FeedDecoder(quick, chunk, len, quickNow);
    CheckState(quick);
    quickKeys += Drain(quick);

    // Any pause: sequences may be cut; only the invariants must hold.
    pausedNow += (ctl >> 5) * 20;
    platform::tty::ExpireDecoder(paused, pausedNow);
    platform::tty::FeedDecoder(paused, chunk, len, pausedNow);
    CheckState(paused);
    pausedKeys += Drain(paused);
  }
  // Past every wait of the decoder.
  constexpr int64_t Later = 100000;
  platform::tty::ExpireDecoder(quick, quickNow + Later);
  platform::tty::ExpireDecoder(paused, pausedNow + Later);
  quickKeys += Drain(quick);
  pausedKeys += Drain(paused);
  if (platform::tty::DecoderWaiting(quick) || platform::tty::DecoderWaiting(paused)) std::abort();

  platform::tty::FeedDecoder(whole, payload.data(), payload.size(), 0);
  platform::tty::ExpireDecoder(whole, Later);
  if (Drain(whole) != quickKeys) std::abort();
  if (whole.rejected != quick.rejected) std::abort();
  return 0;
}
