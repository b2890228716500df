/*
 * Runs the bar of the four setup passwords and changes the one chosen. The bar's table points
 * straight at the settings, so a change lands in the live setting at once; keeping or undoing it
 * is left to the setup menu that opened the bar. Both questions, for the old and the new password,
 * come before the setting is written.
 */
#include "setupui/passwords.h"

#include "common/markers.h"
#include "common/text.h"
#include "dialogs/password.h"
#include "dialogs/prompt.h"
#include "dialogs/state.h"
#include "screen/choice.h"
#include "screen/state.h"
#include "settings/setup.h"
#include "setupui/setupmenu.h"

namespace setupui {

using namespace settings;

namespace {

constexpr int CreatorEntry = 1;
const std::string CreatorName = "Creator password";
// The passwords bar, one entry per password (index = entry number).
struct PasswordEntry {
  const char* name;
  const char* description;
  std::string* value;  // the setting
};
// The number the bar returns indexes this table, so CreatorEntry must stay the row of the creator
// password. Row 0 has a null value and is not reached, as choice 0 leaves the loop.
const PasswordEntry Entries[PasswordEntryCount + 1] = {
    {"", "", nullptr},
    {"Creator", "Creator password will always satisfy a prompt for any password", &CreatorPassword},
    {"Entry", "Entry password - protects entry to Quadrant", &EntryPassword},
    {"Quitting", "Quitting password - protects quitting Quadrant", &QuitPassword},
    {"System", "System password - protects system windows/menu access", &SystemPassword},
};

}  // namespace

void PasswordsMenu() {
  for (int n = 1; n <= PasswordEntryCount; ++n) {
    screen::SetMenuBarItem(n, Entries[n].name);
    // Descriptions follow the names in the shared array: names take items 1 to 4, descriptions 5
    // to 8.
    screen::SetMenuBarItem(PasswordEntryCount + n, Entries[n].description);
  }
  // A personal setup file never applies the creator password: the bar says so
  // before anyone types one that would never take effect.
  if (PersonalSetup)
    screen::SetMenuBarItem(PasswordEntryCount + CreatorEntry, PersonalSetupRefusal(CreatorName));
  screen::ChoiceMenuBegin("Passwords", PasswordEntryCount, 7, 5, 1);
  for (;;) {
    int choice = 0;
    screen::ChoiceMenuRun(choice, PasswordEntryCount, screen::MenuBar);
    if (choice == 0) break;
    if (choice == CreatorEntry && PersonalSetup)
      RefuseToPersonalSetup(CreatorName);
    else
      ChangePassword(*Entries[choice].value, Entries[choice].name);
  }
  screen::ChoiceLevelPop();
}

void ChangePassword(std::string& password, const std::string& name) {
  // Only passes the old-password check; the plain password is never kept.
  std::string current;
  bool aborted = false;
  // The old password is asked for only while a creator password is set.
  if (dialogs::IsProtected(CreatorPassword)) {
    std::string stored = password;
    dialogs::PasswordPrompt("Please enter old " + name + " password", stored, current, 0,
                            aborted);
    if (aborted) return;
  }
  std::string entry;
  dialogs::PromptField(entry, "Entry new " + name + " password",
                       dialogs::FieldUpper | dialogs::FieldConcealed, dialogs::PasswordLength,
                       aborted);
  if (aborted) return;
  entry = common::Trim(entry);
  // An answer of blanks is empty after Trim, so it removes the password too.
  if (entry.empty())
    password.clear();
  else
    password = dialogs::Protect(dialogs::SelectionKey, entry);
}

}  // namespace setupui
