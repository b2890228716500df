// One selection of a menu or one programmable key, and its stored form.
#pragma once
#include <string>

namespace menus {

struct Selection {
  std::string password;  // "" = not protected
  std::string description;
  std::string initialInput;
  std::string inputPrompt;  // "" = no input is asked
  int mode = 0;  // the execution mode byte (exec's Mode* bits)
  std::string commands;  // the batch commands, lines joined by LineMark
  std::string subMenu;

  bool operator==(const Selection&) const = default;
};

// The command part of a menu line (the description is stored beside it): initial
// input, input prompt, the mode character (only when there are commands) with the
// commands, and the sub-menu, joined by FieldMark; with a password, the protected
// form of that text under SelectionKey.
std::string Pack(const Selection& selection);

// The fields of a command part that is plain (never protected, or opened by the
// password already): description and password stay empty. Missing fields are empty.
Selection Unpack(const std::string& plain);

}  // namespace menus
