// Maintenance of the four setup passwords.
#pragma once
#include <string>

namespace setupui {

inline constexpr int PasswordEntryCount = 4;

// The passwords bar in the current window, once the creator password was given;
// returns on Esc.
void PasswordsMenu();

// password: in/out stored (scrambled) value of one of the setup passwords; name:
// its entry text, used in the questions. Esc at a question changes nothing; an
// empty new password removes it.
void ChangePassword(std::string& password, const std::string& name);

}  // namespace setupui
