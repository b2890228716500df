/*
 * Runs the setup bar and the edits behind it. SetupMenu takes a record of the settings, lets the
 * choices change them in place, and on Esc compares a new record with the first to decide whether
 * to ask about saving; declining puts the old one back. The bars share one menu-bar array, so a
 * bar that was overwritten must be filled again, and a bar or list that was begun must have its
 * choice level popped.
 */
#include "setupui/setupmenu.h"

#include "common/hooks.h"
#include "dialogs/message.h"
#include "dialogs/password.h"
#include "dialogs/prompt.h"
#include "dialogs/state.h"
#include "exec/batch.h"
#include "files/fileutil.h"
#include "platform/dos.h"
#include "screen/choice.h"
#include "screen/state.h"
#include "screen/windows.h"
#include "settings/setup.h"
#include "setupui/colors.h"
#include "setupui/passwords.h"

namespace setupui {

using namespace settings;

namespace {

constexpr int SetupHelpTopic = 17;
constexpr int DirectoriesHelpTopic = 18;
constexpr int PasswordsHelpTopic = 11;

// The setup bar, one entry per choice (index = entry number). The two switches show
// their state in place of a fixed text.
struct SetupEntry {
  const char* text;
  const char* description;
};
// Row numbers must match the Entry values below. The null texts of rows 3 and 6 must not reach a
// std::string, so SetupEntryText answers for those two before it reads the table.
const SetupEntry SetupEntries[SetupEntryCount + 1] = {
    {"", ""},
    {"Directories", "Change Batch, User menus, RAM menus, System and Commands directories"},
    {"Colors", "Change colors of menus and windows"},
    {nullptr, "Copy menus and programable keys to RAM Directory: ON/OFF"},
    {"MainMenu", "Change Main Menu name"},
    {"ScreenSave", "Specify number of seconds to wait for input before screen cleared"},
    {nullptr, "Entry mode is insert (INS) or overlay (OVR)"},
    {"Passwords", "Passwords for creator, entry, quiting and system windows/menus"},
    {"Files", "Change temporary batch, restart and setup file names"},
};

// The directories list, one entry per directory (index = entry number): its name,
// the setting and how the prompt for it checks what is typed.
struct DirectoryEntry {
  const char* name;
  std::string* value;
  int flags;        // dialogs::Field... bits besides a directory's own
  bool list;        // a ";"-separated list: the prompt asks for "Directories"
  bool movesBatch;  // the command batch lives there
  bool systemOnly;  // a personal setup may not change it
};
constexpr int DirectoryFlags = dialogs::FieldDirectory | dialogs::FieldDrive | dialogs::FieldUpper;
constexpr int DirectoryLength = 64;
// The prompt writes straight into these settings. The two rows without FieldRequired, RAM menus
// and commands, are the ones start-up resets to an empty value instead of the program's directory.
const DirectoryEntry DirectoryEntries[DirectoryCount + 1] = {
    {"", nullptr, 0, false, false, false},
    {"Batch and restart files", &BatchDir, dialogs::FieldRequired, false, true, false},
    {"User menus and keys", &UserMenuDirs, dialogs::FieldRequired | dialogs::FieldDirectoryList,
     true, false, false},
    {"RAM menus and keys", &RamMenuDir, 0, false, false, false},
    {"System files", &SystemDir, dialogs::FieldRequired, false, false, true},
    {"Commands - send/receive", &CommandsDir, 0, false, false, false},
};

enum Entry { Directories = 1, Colors, RamCopyEntry, MainMenuEntry, ScreenSaveEntry,
             EntryModeEntry, Passwords, Files };

// Keeps the list open for one directory after another until Esc. Five names of at most 23
// characters make a window at row 4, 7 rows high and 27 columns wide.
void DirectoriesList() {
  std::string items[DirectoryCount + 1];
  for (int n = 1; n <= DirectoryCount; ++n) items[n] = DirectoryEntries[n].name;
  PopupList(items, 1, 3, "", DirectoryCount, 23);
  {
    dialogs::HelpScope help(DirectoriesHelpTopic);
    for (;;) {
      int choice = 0;
      screen::ChoiceMenuRun(choice, 0, items);
      if (choice == 0) break;
      AskDirectory(choice);
    }
  }
  // Undone in the reverse order of PopupList, which opens the window before it pushes the level.
  screen::ChoiceLevelPop();
  screen::CloseWindow();
}

// Entries 3 and 6 show their state: redraw the highlighted entry with its new text.
void RedrawEntry(int n) {
  // The array must hold the new text first, because the redraw is given that array.
  screen::SetMenuBarItem(n, SetupEntryText(n));
  screen::ChoiceListShow(n, screen::MenuBar, 1);
}

}  // namespace

void InstallHooks() { common::SetupMenuHook = SetupMenu; }

std::string SetupEntryText(int n) {
  if (n < 1 || n > SetupEntryCount) return "";
  // The blank after ON makes both texts 11 characters long, so the entry keeps its width when
  // switched.
  if (n == RamCopyEntry) return RamCopy ? "RamCopy=ON " : "RamCopy=OFF";
  if (n == EntryModeEntry) return EntryMode == OverlayMode ? "Entry=OVR" : "Entry=INS";
  return SetupEntries[n].text;
}

std::string SetupEntryDescription(int n) {
  return n >= 1 && n <= SetupEntryCount ? SetupEntries[n].description : "";
}

// Names go to items 1 to 8 and descriptions to 9 to 16, so Colors uses 2 and 10.
void BeginSetupBar(int item) {
  for (int n = 1; n <= SetupEntryCount; ++n) {
    screen::SetMenuBarItem(n, SetupEntryText(n));
    screen::SetMenuBarItem(SetupEntryCount + n, SetupEntryDescription(n));
  }
  screen::ChoiceMenuBegin("Setup", SetupEntryCount, 11, 1, item);
}

void PopupList(const std::string* items, int rowOffset, int column, const std::string& title,
               int count, int width) {
  screen::OpenWindow({.row = 3 + rowOffset, .col = column, .height = count + 2, .width = width + 4},
                     Colours[SystemWindow]);
  if (!title.empty())
    screen::WriteTitle(screen::TitleTopCentre, " " + title + " ", Colours[SystemTitle]);
  screen::ChoiceLevelPush(Colours[SystemId], Colours[SystemDescription], Colours[SystemBar]);
  screen::ChoiceListInit(1, items, count, width, screen::IdFirstLetter, 0);
}

std::string DirectoryEntryText(int n) {
  return n >= 1 && n <= DirectoryCount ? DirectoryEntries[n].name : "";
}

// Edits the setting in place and takes a forbidden change back afterwards. For entry 1 the batch
// is deleted before the prompt, while BatchDir still names the old directory, so it is gone even
// when the user then cancels.
void AskDirectory(int n) {
  if (n < 1 || n > DirectoryCount) return;
  const DirectoryEntry& entry = DirectoryEntries[n];
  // The batch left in the old directory would never be run or removed.
  if (entry.movesBatch) platform::DeleteFile(exec::CommandBatchPath());
  const std::string old = *entry.value;
  bool cancelled = false;
  dialogs::PromptField(
      *entry.value,
      std::string(entry.list ? "Enter Directories for " : "Enter Directory for ") + entry.name,
      DirectoryFlags | entry.flags, DirectoryLength, cancelled);
  // The refusal comes after the prompt and only for a changed value: with a personal setup, the
  // system files entry can be opened and left as it was without a message.
  if (entry.systemOnly && PersonalSetup && *entry.value != old) {
    *entry.value = old;
    RefuseToPersonalSetup(std::string(entry.name) + " directory");
  }
}

// Kept apart from the message so that the passwords bar can show the same sentence as a
// description.
std::string PersonalSetupRefusal(const std::string& what) {
  return "Only system administrator can modify the " + what;
}

void RefuseToPersonalSetup(const std::string& what) {
  dialogs::ShowMessage(501, PersonalSetupRefusal(what));
}

void SetupMenu(bool& discarded) {
  using namespace dialogs;
  HelpScope help(SetupHelpTopic);
  // Must be taken before the first choice: the edits go straight into the live settings, and this
  // record is what restores them.
  const std::string before = BuildSetupRecord();
  BeginSetupBar(1);
  for (;;) {
    int choice = 0;
    screen::ChoiceMenuRun(choice, SetupEntryCount, screen::MenuBar);
    if (choice == 0) break;
    bool cancelled = false;
    switch (choice) {
      case Directories:
        DirectoriesList();
        break;
      case Colors:
        ColorCategoryList();
        break;
      case RamCopyEntry:
        ToggleRamCopy();
        RedrawEntry(RamCopyEntry);
        break;
      case MainMenuEntry:
        PromptField(MainMenu, "Enter Main menu name", FieldRequired | FieldMenuName, 8, cancelled);
        break;
      case ScreenSaveEntry:
        EditNumberField(ScreenSave, "Enter new number of seconds or 0 to disable Screen save", 0,
                        3, cancelled);
        break;
      case EntryModeEntry:
        ToggleEntryMode();
        RedrawEntry(EntryModeEntry);
        break;
      case Passwords: {
        {
          HelpScope passwordsHelp(PasswordsHelpTopic);
          if (CheckPassword("Enter Creator password - required to update passwords",
                            CreatorPassword))
            PasswordsMenu();
        }
        // The passwords bar took the shared bar array: the setup bar starts again.
        screen::ChoiceLevelPop();
        BeginSetupBar(Passwords);
        break;
      }
      case Files: {
        // The prompt edits a copy, because ChangeTempFileName has to accept the name first. An
        // unchanged name skips that call, and a false result brings the refusal.
        std::string name = TempFileName;
        PromptField(name,
                    "Enter file name (with no extension) for temporary, batch and setup files",
                    FieldRequired | FieldUpper | FieldExpanded | FieldEnvironment, 20, cancelled);
        if (name != TempFileName && !ChangeTempFileName(name)) RefuseToPersonalSetup("files name");
        break;
      }
      default:
        break;
    }
  }
  discarded = false;
  // Whole records are compared, so the net result counts: RamCopy switched over and back again
  // raises no question.
  if (BuildSetupRecord() != before) {
    // An answer other than Y puts the old record back and reports it through discarded.
    if (AskConfirm("Save setup changes") == "Y") {
      if (common::SaveSetupHook) common::SaveSetupHook();
    } else {
      ParseSetupRecord(before);
      discarded = true;
    }
  }
  screen::ChoiceLevelPop();
}

}  // namespace setupui
