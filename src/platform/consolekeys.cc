#include "platform/consolekeys.h"

#include "common/cp437.h"
#include "common/keycodes.h"
#include "platform/keydecoder.h"

namespace platform::consolekeys {

namespace {

// Virtual-key codes of the keys that give no character.
constexpr uint16_t VkPrior = 0x21, VkNext = 0x22, VkEnd = 0x23, VkHome = 0x24, VkLeft = 0x25,
                   VkUp = 0x26, VkRight = 0x27, VkDown = 0x28, VkInsert = 0x2D, VkDelete = 0x2E,
                   VkF1 = 0x70, VkF12 = 0x7B, VkTab = 0x09, VkEscape = 0x1B, VkReturn = 0x0D,
                   VkBack = 0x08;

bool BlockKeyOf(uint16_t vk, tty::BlockKey& key) {
  using tty::BlockKey;
  switch (vk) {
    case VkUp: key = BlockKey::Up; return true;
    case VkDown: key = BlockKey::Down; return true;
    case VkRight: key = BlockKey::Right; return true;
    case VkLeft: key = BlockKey::Left; return true;
    case VkHome: key = BlockKey::Home; return true;
    case VkEnd: key = BlockKey::End; return true;
    case VkInsert: key = BlockKey::Ins; return true;
    case VkDelete: key = BlockKey::Del; return true;
    case VkPrior: key = BlockKey::PgUp; return true;
    case VkNext: key = BlockKey::PgDn; return true;
    default: break;
  }
  if (vk >= VkF1 && vk <= VkF12) {
    key = static_cast<BlockKey>(static_cast<int>(BlockKey::F1) + (vk - VkF1));
    return true;
  }
  return false;
}

}  // namespace

KeyResult TranslateKey(const KeyRecord& r, std::string& key) {
  key.clear();
  if (!r.down) return KeyResult::None;
  const bool alt = r.controlState & (LeftAlt | RightAlt);
  const bool ctrl = r.controlState & (LeftCtrl | RightCtrl);
  const bool shift = r.controlState & Shift;
  // AltGr is Ctrl + right Alt: the character it makes is typed text.
  const bool altGr = (r.controlState & RightAlt) && (r.controlState & LeftCtrl);
  tty::BlockKey block;
  if (BlockKeyOf(r.virtualKey, block)) {
    // (The keypad with Num Lock on reports the VK_NUMPAD codes: its digits are text.)
    key = tty::ModifiedKey(block, shift, alt, ctrl);
    return KeyResult::Key;
  }
  if (r.virtualKey == VkTab && shift && !alt && !ctrl) {
    key = common::ExtendedKey(common::ScanShiftTab);
    return KeyResult::Key;
  }
  if (alt && !altGr) {
    // Alt + letter is a programmable key; other Alt combinations are no PC key.
    char32_t c = r.character;
    if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    if (c == 0 && r.virtualKey >= 'A' && r.virtualKey <= 'Z') c = r.virtualKey;
    if (c >= 'A' && c <= 'Z') {
      key = common::ExtendedKey(common::LetterScanCodes[c - 'A']);
      return KeyResult::Key;
    }
    return KeyResult::None;
  }
  char32_t c = r.character;
  // Some consoles (Wine's) give these keys no character.
  if (c == 0 && !ctrl) {
    switch (r.virtualKey) {
      case VkEscape: c = common::KeyEsc; break;
      case VkReturn: c = common::KeyEnter; break;
      case VkBack: c = common::KeyBackspace; break;
      case VkTab: c = common::KeyTab; break;
      default: break;
    }
  }
  if (c == 0) return KeyResult::None;
  if (c == 0x7F || c == 0x08) c = common::KeyBackspace;
  if (c == 0x0A) c = common::KeyEnter;  // Ctrl-Enter
  if (c < 0x80) {
    key.assign(1, static_cast<char>(c));
    return KeyResult::Key;
  }
  int code = common::Cp437FromCodePoint(c);
  // Codes below 20h stand for control characters when typed, not their pictures.
  if (code < 0x20 || code == 0x7F) return KeyResult::Rejected;
  key.assign(1, static_cast<char>(code));
  return KeyResult::Key;
}

MouseEvent TranslateMouse(const MouseRecord& r, bool& leftWasDown) {
  MouseEvent e;
  e.row = r.y + 1;
  e.col = r.x + 1;
  if (r.flags & MouseWheeled) {
    // The wheel's turn is the high word of the button state, positive away from
    // the user.
    const int16_t delta = static_cast<int16_t>(r.buttons >> 16);
    if (delta != 0) e.action = delta > 0 ? MouseAction::WheelUp : MouseAction::WheelDown;
    return e;
  }
  if (r.flags & MouseHWheeled) return e;
  const bool left = r.buttons & LeftButton;
  const bool press = left && (!leftWasDown || (r.flags & DoubleClick));
  leftWasDown = left;
  if (press && !(r.flags & MouseMoved)) e.action = MouseAction::Click;
  return e;
}

int BiosShiftFlags(uint32_t s) {
  int flags = 0;
  if (s & Shift) flags |= 0x02;
  if (s & (LeftCtrl | RightCtrl)) flags |= 0x04;
  if (s & (LeftAlt | RightAlt)) flags |= 0x08;
  if (s & ScrollLock) flags |= 0x10;
  if (s & NumLock) flags |= 0x20;
  if (s & CapsLock) flags |= 0x40;
  return flags;
}

}  // namespace platform::consolekeys
