#include "platform/keydecoder.h"

#include <algorithm>
#include <cstring>

#include "common/cp437.h"
#include "common/keycodes.h"

namespace platform::tty {

namespace {

using common::ExtendedKey;

constexpr unsigned char Esc = 0x1B;

// The keys of the cursor block and the function keys, before modifiers.
enum Base { Up, Down, Right, Left, Home, End, Ins, Del, PgUp, PgDn, F1, F2, F3, F4, F5,
            F6, F7, F8, F9, F10, F11, F12, BaseCount, NoKey = -1 };

// BIOS scan codes per base key: plain, with Shift, with Ctrl, with Alt. The cursor
// block with Shift gives the plain codes, as the BIOS does for the grey keys.
constexpr unsigned char ScanPlain[BaseCount] = {72, 80, 77, 75, 71, 79, 82, 83, 73, 81,
                                                59, 60, 61, 62, 63, 64, 65, 66, 67, 68,
                                                133, 134};
constexpr unsigned char ScanShift[BaseCount] = {72, 80, 77, 75, 71, 79, 82, 83, 73, 81,
                                                84, 85, 86, 87, 88, 89, 90, 91, 92, 93,
                                                135, 136};
constexpr unsigned char ScanCtrl[BaseCount] = {141, 145, 116, 115, 119, 117, 146, 147, 132,
                                               118, 94,  95,  96,  97,  98,  99,  100, 101,
                                               102, 103, 137, 138};
constexpr unsigned char ScanAlt[BaseCount] = {152, 160, 157, 155, 151, 159, 162, 163, 153,
                                              161, 104, 105, 106, 107, 108, 109, 110, 111,
                                              112, 113, 139, 140};

struct Modifiers {
  bool shift = false, alt = false, ctrl = false;
};

// xterm's modifier parameter: 1 + (1 shift, 2 alt, 4 ctrl, 8 meta).
Modifiers FromParameter(int value) {
  Modifiers m;
  int bits = value > 1 ? value - 1 : 0;
  m.shift = bits & 1;
  m.alt = (bits & 2) || (bits & 8);
  m.ctrl = bits & 4;
  return m;
}

std::string KeyFor(int base, Modifiers m) {
  if (base < 0 || base >= BaseCount) return {};
  if (m.ctrl) return ExtendedKey(ScanCtrl[base]);
  if (m.alt) return ExtendedKey(ScanAlt[base]);
  if (m.shift) return ExtendedKey(ScanShift[base]);
  return ExtendedKey(ScanPlain[base]);
}

// Base key of a final letter shared by CSI and SS3 forms.
int LetterBase(unsigned char final) {
  switch (final) {
    case 'A': return Up;
    case 'B': return Down;
    case 'C': return Right;
    case 'D': return Left;
    case 'H': return Home;
    case 'F': return End;
    case 'P': return F1;
    case 'Q': return F2;
    case 'R': return F3;
    case 'S': return F4;
    default: return NoKey;
  }
}

// Base key of "CSI n ~" (VT220, rxvt, Linux console, tmux/screen). Codes 25..34
// are what rxvt and the Linux console send for Shift-F3..Shift-F10.
int TildeBase(int code, bool& shifted) {
  shifted = false;
  switch (code) {
    case 1: case 7: return Home;
    case 2: return Ins;
    case 3: return Del;
    case 4: case 8: return End;
    case 5: return PgUp;
    case 6: return PgDn;
    case 11: case 12: case 13: case 14: case 15: return F1 + (code - 11);
    case 17: case 18: case 19: case 20: case 21: return F6 + (code - 17);
    case 23: return F11;
    case 24: return F12;
    default: break;
  }
  static constexpr int shiftedCodes[] = {25, 26, 28, 29, 31, 32, 33, 34};
  for (int i = 0; i < 8; ++i) {
    if (shiftedCodes[i] == code) {
      shifted = true;
      return F3 + i;
    }
  }
  return NoKey;
}

struct Step {
  bool needMore = false;  // the bytes are a valid beginning: wait for the rest
  size_t used = 0;        // bytes consumed
  std::string key;        // empty: swallowed
  bool rejected = false;  // a character CP437 lacks
  bool skipRest = false;  // an over-long sequence: discard the rest of it
  bool stringStart = false;  // an OSC, DCS, APC or PM string begins
  bool pasteStart = false;   // a bracketed paste begins
  bool report = false;       // the cursor position report asked for
  MouseEvent mouse;          // with the mouse key
};

const std::string EscKey(1, static_cast<char>(common::KeyEsc));
const std::string PasteEnd = "\x1b[201~";

Step Report(size_t used) {
  Step s;
  s.used = used;
  s.report = true;
  return s;
}

Step NeedMore() {
  Step s;
  s.needMore = true;
  return s;
}

Step Swallow(size_t used) {
  Step s;
  s.used = used;
  return s;
}

Step Key(size_t used, std::string key) {
  Step s;
  s.used = used;
  s.key = std::move(key);
  return s;
}

// The parameters of a sequence: numbers separated by ";". False when other
// parameter bytes (private markers, sub-parameters) make it one we do not know.
bool ParseParameters(const unsigned char* p, size_t n, int (&values)[4], int& count) {
  count = 0;
  for (int& v : values) v = 0;
  if (n == 0) return true;
  count = 1;
  for (size_t i = 0; i < n; ++i) {
    unsigned char b = p[i];
    if (b >= '0' && b <= '9') {
      if (count <= 4 && values[count - 1] < 10000) values[count - 1] = values[count - 1] * 10 + (b - '0');
    } else if (b == ';') {
      ++count;
    } else {
      return false;
    }
  }
  return true;
}

std::string CsiKey(unsigned char final, const int (&p)[4], int count, bool meta) {
  Modifiers m;
  int base = NoKey;
  switch (final) {
    case 'Z':
      return ExtendedKey(common::ScanShiftTab);
    case 'a': case 'b': case 'c': case 'd':  // rxvt: Shift + arrow
      if (count != 0) return {};
      m.shift = true;
      base = final == 'a' ? Up : final == 'b' ? Down : final == 'c' ? Right : Left;
      break;
    case '~': case '^': case '$': case '@': {
      if (count == 0) return {};
      bool shifted = false;
      base = TildeBase(p[0], shifted);
      if (count >= 2) m = FromParameter(p[1]);
      if (final == '^' || final == '@') m.ctrl = true;
      if (final == '$' || final == '@' || shifted) m.shift = true;
      break;
    }
    default:
      base = LetterBase(final);
      if (base == NoKey) return {};
      if (count >= 2) {
        if (p[0] > 1) return {};  // a report such as "CSI row;col R", not a key
        m = FromParameter(p[1]);
      } else if (count == 1) {
        m = FromParameter(p[0]);  // older xterm: "CSI 5 D"
      }
      break;
  }
  if (meta) m.alt = true;
  return KeyFor(base, m);
}

std::string Ss3Key(unsigned char final, const int (&p)[4], int count, bool meta) {
  Modifiers m;
  if (count >= 2)
    m = FromParameter(p[1]);
  else if (count == 1)
    m = FromParameter(p[0]);  // older xterm: "SS3 5 P"
  if (meta) m.alt = true;
  switch (final) {
    case 'a': case 'b': case 'c': case 'd':  // rxvt: Ctrl + arrow
      m.ctrl = true;
      return KeyFor(final == 'a' ? Up : final == 'b' ? Down : final == 'c' ? Right : Left, m);
    case 'M':  // the keypad in application mode
      return std::string(1, static_cast<char>(common::KeyEnter));
    case 'X':
      return "=";
    default:
      break;
  }
  if (final >= 'j' && final <= 'y') {
    static constexpr char keypad[] = "*+,-./0123456789";
    return std::string(1, keypad[final - 'j']);
  }
  return KeyFor(LetterBase(final), m);
}

// "CSI < button ; column ; row M" (a press) or "... m" (a release): the
// parameters p..p+n and the final byte.
Step MouseReport(const unsigned char* p, size_t n, unsigned char final, size_t used) {
  int v[4];
  int count = 0;
  if (final != 'M' || !ParseParameters(p, n, v, count) || count != 3) return Swallow(used);
  if (v[1] < 1 || v[2] < 1) return Swallow(used);
  const int button = v[0] & ~(4 | 8 | 16);  // Shift, Alt and Ctrl change nothing
  MouseAction action = button == 0    ? MouseAction::Click
                       : button == 64 ? MouseAction::WheelUp
                       : button == 65 ? MouseAction::WheelDown
                                      : MouseAction::None;
  if (action == MouseAction::None) return Swallow(used);  // motion, other buttons
  Step st = Key(used, ExtendedKey(common::ScanMouse));
  st.mouse = MouseEvent{action, v[2], v[1]};
  return st;
}

// "ESC [ ..." from index 2 on. apart: the "[" came apart from the ESC, so what
// does not make a whole sequence was typed by hand: Esc, then those keys.
Step DecodeCsi(const unsigned char* s, size_t n, bool expired, bool meta, bool apart,
               bool expectReport) {
  auto cut = [&](size_t used) { return apart ? Key(1, EscKey) : Swallow(used); };
  if (n == 2) return expired ? cut(n) : NeedMore();
  if (s[2] == '[') {  // Linux console: ESC [ [ A .. ESC [ [ E are F1..F5
    if (n == 3) return expired ? cut(n) : NeedMore();
    unsigned char f = s[3];
    if (f >= 'A' && f <= 'E') {
      Modifiers m;
      m.alt = meta;
      return Key(4, KeyFor(F1 + (f - 'A'), m));
    }
    if (f >= 0x40 && f <= 0x7E) return Swallow(4);
    return cut(3);
  }
  size_t i = 2;
  bool intermediate = false;
  for (;;) {
    if (i == n) return expired ? cut(n) : NeedMore();
    unsigned char b = s[i];
    // rxvt ends its Shift forms with "$", which is an intermediate byte elsewhere.
    if ((b >= 0x40 && b <= 0x7E) || b == '$') break;
    if (b >= 0x20 && b <= 0x2F) {
      intermediate = true;
    } else if (b < 0x30 || b > 0x3F) {
      return cut(i);  // not part of a sequence: it is decoded on its own
    }
    ++i;
    if (i >= MaxSequence) {
      Step st = Swallow(i);
      st.skipRest = true;
      return st;
    }
  }
  unsigned char final = s[i];
  int p[4];
  int count = 0;
  if (s[2] == '<' && !intermediate) return MouseReport(s + 3, i - 3, final, i + 1);
  if (intermediate || !ParseParameters(s + 2, i - 2, p, count)) return Swallow(i + 1);
  // "CSI row;col R" can also be a modified F3: while the report is awaited it is the report.
  if (final == 'R' && count == 2 && expectReport && !meta) return Report(i + 1);
  if (final == '~' && count == 1 && p[0] == 200 && !meta) {
    Step st = Swallow(i + 1);
    st.pasteStart = true;
    return st;
  }
  return Key(i + 1, CsiKey(final, p, count, meta));
}

// "ESC O ..." from index 2 on.
Step DecodeSs3(const unsigned char* s, size_t n, bool expired, bool meta, bool apart) {
  auto altO = [&]() {
    if (apart) return Key(1, EscKey);
    return meta ? Swallow(2) : Key(2, ExtendedKey(common::LetterScanCodes['O' - 'A']));
  };
  auto cut = [&](size_t used) { return apart ? Key(1, EscKey) : Swallow(used); };
  if (n == 2) return expired ? altO() : NeedMore();
  size_t i = 2;
  while (i < n && s[i] >= '0' && s[i] <= ';' && s[i] != ':') {
    ++i;
    if (i >= MaxSequence) {
      Step st = Swallow(i);
      st.skipRest = true;
      return st;
    }
  }
  if (i == n) return expired ? cut(n) : NeedMore();
  unsigned char final = s[i];
  if (final < 0x40 || final > 0x7E) return i == 2 ? altO() : cut(i);
  int p[4];
  int count = 0;
  ParseParameters(s + 2, i - 2, p, count);
  return Key(i + 1, Ss3Key(final, p, count, meta));
}

// "ESC ..." at s. late: the index of the first byte that came apart from those
// before it (npos: all came together).
Step DecodeEscape(const unsigned char* s, size_t n, bool expired, bool meta, size_t late,
                  bool expectReport) {
  if (n == 1) return expired ? Key(1, EscKey) : NeedMore();
  unsigned char c = s[1];
  // Only "[" and "O" may follow an ESC later: Esc, then a key typed by hand.
  bool apart = late == 1;
  if (apart && c != '[' && c != 'O') return Key(1, EscKey);
  if (c == '[') return DecodeCsi(s, n, expired, meta, apart, expectReport);
  if (c == 'O') return DecodeSs3(s, n, expired, meta, apart);
  if (c == ']' || c == 'P' || c == '_' || c == '^') {
    // A string comes in one piece; its introducer alone is Alt + that key.
    if (n == 2 && !expired) return NeedMore();
    if (n == 2 || late == 2)
      return c == 'P' ? Key(2, ExtendedKey(common::LetterScanCodes['P' - 'A'])) : Swallow(2);
    Step st = Swallow(2);
    st.stringStart = true;
    return st;
  }
  if (c == Esc) {
    // rxvt sends Alt + a cursor key as ESC followed by the key's sequence.
    if (n == 2) return expired ? Key(1, EscKey) : NeedMore();
    if (s[2] == '[' || s[2] == 'O') {
      size_t innerLate = late == std::string::npos ? late : late - 1;
      Step inner = DecodeEscape(s + 1, n - 1, expired, true, innerLate, expectReport);
      if (inner.needMore) return inner;
      if (inner.used == 1 && inner.key == EscKey) return Key(1, EscKey);
      inner.used += 1;
      return inner;
    }
    return Key(1, EscKey);
  }
  if (c < 0x20 || c == 0x7F) return Key(1, EscKey);  // Esc, then that key
  if (c >= 'a' && c <= 'z') return Key(2, ExtendedKey(common::LetterScanCodes[c - 'a']));
  if (c >= 'A' && c <= 'Z') return Key(2, ExtendedKey(common::LetterScanCodes[c - 'A']));
  if (c >= '1' && c <= '9') return Key(2, ExtendedKey(120 + (c - '1')));
  if (c == '0') return Key(2, ExtendedKey(129));
  if (c == '-') return Key(2, ExtendedKey(130));
  if (c == '=') return Key(2, ExtendedKey(131));
  if (c < 0x80) return Swallow(2);  // Alt + punctuation is no key on the PC
  // Alt + a non-ASCII character: no key either; swallow the whole character.
  int len = common::Utf8SequenceLength(s + 1, n - 1, nullptr);
  if (len == 0) return expired ? Swallow(n) : NeedMore();
  if (len < 0) return Swallow(2);
  return Swallow(1 + static_cast<size_t>(len));
}

std::string OrdinaryKey(unsigned char b) {
  switch (b) {
    case 0x00: return ExtendedKey(3);  // Ctrl-@, as the BIOS reports it
    case 0x08: case 0x7F: return std::string(1, static_cast<char>(common::KeyBackspace));
    case 0x0A: case 0x0D: return std::string(1, static_cast<char>(common::KeyEnter));
    default: return std::string(1, static_cast<char>(b));
  }
}

// One key or sequence at the start of s (n >= 1). With expired, never waits.
Step DecodeOne(const unsigned char* s, size_t n, bool expired, size_t late, bool expectReport) {
  unsigned char b = s[0];
  if (b == Esc) return DecodeEscape(s, n, expired, false, late, expectReport);
  if (b < 0x80) return Key(1, OrdinaryKey(b));
  char32_t cp = 0;
  int len = common::Utf8SequenceLength(s, n, &cp);
  if (len == 0 && !expired) return NeedMore();
  if (len <= 0) return Key(1, std::string(1, static_cast<char>(b)));  // not UTF-8: the byte
  int c = common::Cp437FromCodePoint(cp);
  if (c < 0) {
    Step st = Swallow(static_cast<size_t>(len));
    st.rejected = true;
    return st;
  }
  if (c == 0) return Key(static_cast<size_t>(len), ExtendedKey(3));
  return Key(static_cast<size_t>(len), std::string(1, static_cast<char>(c)));
}

// Inside a paste: text up to the end marker. Returns the bytes used, 0 when the
// rest must wait for more bytes.
size_t DecodePasted(KeyDecoder& d, const unsigned char* s, size_t n, bool expired) {
  unsigned char b = s[0];
  if (b == Esc) {
    size_t m = std::min(n, PasteEnd.size());
    if (PasteEnd.compare(0, m, reinterpret_cast<const char*>(s), m) == 0) {
      if (m == PasteEnd.size() || expired) {
        d.pasting = false;  // a cut-off marker at the wait ends the paste too
        return m;
      }
      return 0;  // perhaps the end marker: wait for the rest
    }
    d.pastedCr = false;
    return 1;  // a control character: dropped
  }
  // One line end, whichever way the terminal ends its lines.
  const bool lfAfterCr = b == '\n' && d.pastedCr;
  d.pastedCr = b == '\r';
  if (b == '\r' || b == '\n') {
    if (!lfAfterCr && d.pastedCount < MaxPaste) {
      d.keys.push_back(DecodedKey{"\r", true});
      ++d.pastedCount;
    }
    return 1;
  }
  size_t used = 1;
  int c = b;
  if (b >= 0x80) {
    char32_t cp = 0;
    int len = common::Utf8SequenceLength(s, n, &cp);
    if (len == 0 && !expired) return 0;
    if (len > 0) {
      used = static_cast<size_t>(len);
      c = common::Cp437FromCodePoint(cp);  // -1: CP437 lacks it, dropped
    }
  }
  // Control characters (and the CP437 glyphs of control codes) are dropped.
  if (c >= 0x20 && c != 0x7F && d.pastedCount < MaxPaste) {
    d.keys.push_back(DecodedKey{std::string(1, static_cast<char>(c)), true});
    ++d.pastedCount;
  }
  return used;
}

// Inside a string: discards up to BEL or "ESC \" (CAN and SUB cancel it; another
// ESC ends it and begins a sequence of its own). Returns the bytes used, 0 when
// the rest must wait for more bytes.
size_t DecodeStringByte(KeyDecoder& d, const unsigned char* s, size_t n, bool expired) {
  unsigned char b = s[0];
  if (b == 0x07 || b == 0x18 || b == 0x1A) {
    d.inString = false;
    return 1;
  }
  if (b != Esc) return 1;
  if (n == 1 && !expired) return 0;  // "ESC \" may be on its way
  d.inString = false;
  if (n == 1) return 1;
  return s[1] == '\\' ? 2 : 0;
}

// lateAt: index in buffer of the first byte that came apart from those before it.
void Decode(KeyDecoder& d, const std::string& buffer, bool expired, size_t lateAt) {
  const auto* s = reinterpret_cast<const unsigned char*>(buffer.data());
  size_t n = buffer.size(), i = 0;
  while (i < n) {
    if (d.pasting) {
      size_t used = DecodePasted(d, s + i, n - i, expired);
      if (used == 0) break;
      i += used;
      continue;
    }
    if (d.inString) {
      bool wait = !expired && s[i] == Esc && i + 1 == n;
      size_t used = DecodeStringByte(d, s + i, n - i, expired);
      if (wait) break;
      i += used;  // 0 after an ESC that begins a sequence: decoded below
      continue;
    }
    if (d.skipping) {
      unsigned char b = s[i];
      if (b >= 0x20 && b <= 0x3F) {
        ++i;
        continue;
      }
      d.skipping = false;
      if (b >= 0x40 && b <= 0x7E) ++i;
      continue;
    }
    size_t late = lateAt != std::string::npos && lateAt > i ? lateAt - i : std::string::npos;
    Step st = DecodeOne(s + i, n - i, expired, late, d.expectReport);
    if (st.needMore) break;
    if (st.used == 0) st.used = 1;  // never stand still
    i += st.used;
    if (!st.key.empty()) d.keys.push_back(DecodedKey{std::move(st.key), false, st.mouse});
    if (st.rejected) ++d.rejected;
    if (st.skipRest) d.skipping = true;
    if (st.stringStart) d.inString = true;
    if (st.pasteStart) {
      d.pasting = true;
      d.pastedCount = 0;
      d.pastedCr = false;
    }
    if (st.report) {
      d.expectReport = false;
      d.reportSeen = true;
    }
  }
  d.held.assign(buffer, i, std::string::npos);
  d.heldLate = lateAt != std::string::npos && lateAt > i ? lateAt - i : std::string::npos;
}

bool IsStringIntroducer(unsigned char c) { return c == ']' || c == 'P' || c == '_' || c == '^'; }

void SetDeadline(KeyDecoder& d, int64_t nowMs) {
  const std::string& h = d.held;
  if (d.pasting)
    d.deadline = nowMs + PasteIdleMs;
  else if (d.inString)
    d.deadline = nowMs + SequenceWaitMs;
  else if (h.empty())
    d.deadline = -1;
  else if (h == "\x1b" || h == "\x1b\x1b")
    d.deadline = nowMs + d.escDelayMs;
  else if (h.size() == 2 && static_cast<unsigned char>(h[0]) == Esc &&
           IsStringIntroducer(static_cast<unsigned char>(h[1])))
    d.deadline = nowMs + AltJoinMs + 1;  // the string's text comes with it, or it is Alt + key
  else
    d.deadline = nowMs + std::max(SequenceWaitMs, d.escDelayMs);
}

}  // namespace

void FeedDecoder(KeyDecoder& d, const char* bytes, size_t count, int64_t nowMs) {
  if (count == 0) return;
  ExpireDecoder(d, nowMs);  // bytes after the deadline do not join what was held
  size_t lateAt = std::string::npos;
  if (!d.held.empty()) {
    lateAt = d.heldLate;
    if (lateAt == std::string::npos && nowMs - d.heldAt > AltJoinMs) lateAt = d.held.size();
  }
  std::string buffer;
  buffer.reserve(d.held.size() + count);
  buffer = d.held;
  buffer.append(bytes, count);
  Decode(d, buffer, false, lateAt);
  d.heldAt = nowMs;
  SetDeadline(d, nowMs);
}

void ExpireDecoder(KeyDecoder& d, int64_t nowMs) {
  if (d.deadline < 0 || nowMs < d.deadline) return;
  std::string buffer;
  buffer.swap(d.held);
  Decode(d, buffer, true, d.heldLate);
  // Whatever was waited for has had its time.
  d.held.clear();
  d.heldLate = std::string::npos;
  d.inString = false;
  d.pasting = false;
  d.deadline = -1;
}

bool DecoderWaiting(const KeyDecoder& d) { return !d.held.empty() || d.inString || d.pasting; }

bool TakeKey(KeyDecoder& d, std::string& key, bool& pasted) {
  if (d.keys.empty()) return false;
  key = std::move(d.keys.front().key);
  pasted = d.keys.front().pasted;
  d.keys.pop_front();
  return true;
}

bool TakeKey(KeyDecoder& d, std::string& key) {
  bool pasted = false;
  while (TakeKey(d, key, pasted))
    if (!pasted) return true;
  return false;
}

int EscDelayFrom(const char* text) {
  if (!text || !*text) return EscWaitMs;
  int value = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return EscWaitMs;
    value = value * 10 + (*p - '0');
    if (value > 5000) return EscWaitMs;
  }
  return value;
}

bool MouseWanted(const char* setting, const char* screenSession) {
  if (setting && std::strcmp(setting, "0") == 0) return false;
  if (setting && std::strcmp(setting, "1") == 0) return true;
  return !(screenSession && *screenSession);
}

int BiosShiftFlags(int shiftState, int lockFlags) {
  // Linux KG_* bits: 1 shift, 2 altgr, 4 ctrl, 8 alt, 16 left shift, 32 right shift.
  int flags = 0;
  if (shiftState & 32) flags |= 0x01;
  if (shiftState & 16) flags |= 0x02;
  if ((shiftState & 1) && !(shiftState & (16 | 32))) flags |= 0x02;
  if (shiftState & (4 | 64 | 128)) flags |= 0x04;
  if (shiftState & (2 | 8)) flags |= 0x08;
  // K_SCROLLLOCK 1, K_NUMLOCK 2, K_CAPSLOCK 4.
  if (lockFlags & 1) flags |= 0x10;
  if (lockFlags & 2) flags |= 0x20;
  if (lockFlags & 4) flags |= 0x40;
  return flags;
}

std::string ModifiedKey(BlockKey key, bool shift, bool alt, bool ctrl) {
  Modifiers m;
  m.shift = shift;
  m.alt = alt;
  m.ctrl = ctrl;
  return KeyFor(static_cast<int>(key), m);
}

}  // namespace platform::tty
