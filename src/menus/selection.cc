/*
 * Turns a selection into one line of marked fields and back. Pack and Unpack must agree on the
 * order of the four fields, and Unpack expects text that is already opened, since it does no
 * password work itself.
 */
#include "menus/selection.h"

#include "common/markers.h"
#include "common/scanner.h"
#include "common/text.h"
#include "dialogs/password.h"
#include "dialogs/state.h"

namespace menus {

namespace {

// The field of a packed selection (1-based); empty fields count.
std::string FieldOf(std::string& packed, int index) {
  std::string item;
  int none = 0;
  common::ScanItem(packed, index, common::ScanEmptyWhenNone, std::string(1, common::FieldMark),
                   item, none);
  return none ? std::string() : item;
}

}  // namespace

std::string Pack(const Selection& selection) {
  const std::string mark(1, common::FieldMark);
  // Without commands the mode is not stored, so it reads back as 0.
  std::string modeChar = selection.commands.empty()
                             ? ""
                             : std::string(1, static_cast<char>(selection.mode));
  std::string plain = selection.initialInput + mark + selection.inputPrompt + mark + modeChar +
                      selection.commands + mark + selection.subMenu;
  if (selection.password.empty()) return plain;
  return dialogs::Protect(dialogs::SelectionKey, selection.password, plain);
}

Selection Unpack(const std::string& plain) {
  std::string text = plain;
  Selection selection;
  selection.initialInput = FieldOf(text, 1);
  selection.inputPrompt = FieldOf(text, 2);
  const std::string mode = FieldOf(text, 3);
  // Goes through unsigned char so that a high mode byte stays positive where char is signed: C8h
  // gives 200, not -56.
  selection.mode = mode.empty() ? 0 : static_cast<unsigned char>(mode[0]);
  selection.commands = common::Mid(mode, 2);
  selection.subMenu = FieldOf(text, 4);
  return selection;
}

}  // namespace menus
