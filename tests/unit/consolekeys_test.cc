#include "platform/consolekeys.h"

#include <gtest/gtest.h>

#include <string>

#include "common/keycodes.h"

namespace {

namespace ck = platform::consolekeys;
using ck::KeyResult;

std::string X(int scan) { return common::ExtendedKey(scan); }

constexpr uint16_t VkShift = 0x10, VkTab = 0x09, VkF1 = 0x70, VkLeft = 0x25, VkUp = 0x26,
                   VkDelete = 0x2E, VkNumpad8 = 0x68;

TEST(ConsoleKeys, RecordsBecomeTheBiosKeys) {
  struct Case {
    const char* name;
    ck::KeyRecord record;
    KeyResult result;
    std::string key;
  } cases[] = {
      {"letter", {true, 'A', 0x1E, U'a', 0}, KeyResult::Key, "a"},
      {"release", {false, 'A', 0x1E, U'a', 0}, KeyResult::None, ""},
      {"shift alone", {true, VkShift, 0x2A, 0, ck::Shift}, KeyResult::None, ""},
      {"enter", {true, 0x0D, 0x1C, U'\r', 0}, KeyResult::Key, "\r"},
      {"ctrl-enter", {true, 0x0D, 0x1C, U'\n', ck::LeftCtrl}, KeyResult::Key, "\r"},
      {"backspace", {true, 0x08, 0x0E, 0x08, 0}, KeyResult::Key, "\b"},
      {"ctrl-backspace", {true, 0x08, 0x0E, 0x7F, ck::LeftCtrl}, KeyResult::Key, "\b"},
      {"esc", {true, 0x1B, 0x01, 0x1B, 0}, KeyResult::Key, "\x1b"},
      {"esc without a character", {true, 0x1B, 0x01, 0, 0}, KeyResult::Key, "\x1b"},
      {"enter without a character", {true, 0x0D, 0x1C, 0, 0}, KeyResult::Key, "\r"},
      {"ctrl-s is a key", {true, 'S', 0x1F, 0x13, ck::LeftCtrl}, KeyResult::Key, "\x13"},
      {"ctrl-c is a key", {true, 'C', 0x2E, 0x03, ck::RightCtrl}, KeyResult::Key, "\x03"},
      {"f1", {true, VkF1, 0x3B, 0, 0}, KeyResult::Key, X(59)},
      {"shift-f1", {true, VkF1, 0x3B, 0, ck::Shift}, KeyResult::Key, X(84)},
      {"alt-f1", {true, VkF1, 0x3B, 0, ck::LeftAlt}, KeyResult::Key, X(104)},
      {"up", {true, VkUp, 0x48, 0, ck::Enhanced}, KeyResult::Key, X(common::ScanUp)},
      {"up with num lock", {true, VkUp, 0x48, 0, ck::NumLock}, KeyResult::Key,
       X(common::ScanUp)},
      {"ctrl-left", {true, VkLeft, 0x4B, 0, ck::LeftCtrl}, KeyResult::Key,
       X(common::ScanCtrlLeft)},
      {"del", {true, VkDelete, 0x53, 0, 0}, KeyResult::Key, X(common::ScanDel)},
      {"keypad digit", {true, VkNumpad8, 0x48, U'8', ck::NumLock}, KeyResult::Key, "8"},
      {"shift-tab", {true, VkTab, 0x0F, U'\t', ck::Shift}, KeyResult::Key,
       X(common::ScanShiftTab)},
      {"tab", {true, VkTab, 0x0F, U'\t', 0}, KeyResult::Key, "\t"},
      {"alt-b", {true, 'B', 0x30, U'b', ck::LeftAlt}, KeyResult::Key, X(48)},
      {"alt-shift-b", {true, 'B', 0x30, U'B', ck::RightAlt | ck::Shift}, KeyResult::Key, X(48)},
      {"alt-b without a character", {true, 'B', 0x30, 0, ck::LeftAlt}, KeyResult::Key, X(48)},
      {"alt-digit is no PC key", {true, '1', 0x02, U'1', ck::LeftAlt}, KeyResult::None, ""},
      {"altgr character is text", {true, 'Q', 0x10, U'@', ck::RightAlt | ck::LeftCtrl},
       KeyResult::Key, "@"},
      {"a-umlaut is its CP437 code", {true, 0xDE, 0x28, U'\u00E4', 0}, KeyResult::Key, "\x84"},
      {"a character CP437 lacks", {true, 0, 0, U'\u4E00', 0}, KeyResult::Rejected, ""},
      {"an emoji", {true, 0, 0, U'\U0001F600', 0}, KeyResult::Rejected, ""},
  };
  for (const Case& c : cases) {
    std::string key = "stale";
    EXPECT_EQ(ck::TranslateKey(c.record, key), c.result) << c.name;
    EXPECT_EQ(key, c.key) << c.name;
  }
}

TEST(ConsoleKeys, OnlyPressesAndTurnsOfTheWheelAreMouseEvents) {
  using platform::MouseAction;
  bool down = false;
  auto at = [&](uint32_t buttons, uint32_t flags) {
    return ck::TranslateMouse(ck::MouseRecord{9, 4, buttons, flags}, down);
  };
  platform::MouseEvent press = at(ck::LeftButton, 0);
  EXPECT_EQ(press.action, MouseAction::Click);
  EXPECT_EQ(press.row, 5);
  EXPECT_EQ(press.col, 10);
  EXPECT_EQ(at(ck::LeftButton, ck::MouseMoved).action, MouseAction::None) << "dragging";
  EXPECT_EQ(at(ck::LeftButton, 0).action, MouseAction::None) << "still held";
  EXPECT_EQ(at(ck::LeftButton, ck::DoubleClick).action, MouseAction::Click);
  EXPECT_EQ(at(0, 0).action, MouseAction::None) << "release";
  EXPECT_EQ(at(0x0002, 0).action, MouseAction::None) << "right button";
  EXPECT_EQ(at(0, ck::MouseMoved).action, MouseAction::None);
  EXPECT_EQ(at(120u << 16, ck::MouseWheeled).action, MouseAction::WheelUp);
  EXPECT_EQ(at(static_cast<uint32_t>(-120) << 16, ck::MouseWheeled).action,
            MouseAction::WheelDown);
  EXPECT_EQ(at(120u << 16, ck::MouseHWheeled).action, MouseAction::None);
}

TEST(ConsoleKeys, ShiftFlags) {
  EXPECT_EQ(ck::BiosShiftFlags(0), 0);
  EXPECT_EQ(ck::BiosShiftFlags(ck::Shift | ck::RightCtrl | ck::LeftAlt), 0x02 | 0x04 | 0x08);
  EXPECT_EQ(ck::BiosShiftFlags(ck::CapsLock | ck::NumLock | ck::ScrollLock | ck::Enhanced),
            0x40 | 0x20 | 0x10);
}

}  // namespace
