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

const char* const Descriptions[SetupEntryCount + 1] = {
    "",
    "Change Batch, User menus, RAM menus, System and Commands directories",
    "Change colors of menus and windows",
    "Copy menus and programable keys to RAM Directory: ON/OFF",
    "Change Main Menu name",
    "Specify number of seconds to wait for input before screen cleared",
    "Entry mode is insert (INS) or overlay (OVR)",
    "Passwords for creator, entry, quiting and system windows/menus",
    "Change temporary batch, restart and setup file names"};

const char* const DirectoryEntries[DirectoryCount + 1] = {
    "", "Batch and restart files", "User menus and keys", "RAM menus and keys", "System files",
    "Commands - send/receive"};

enum Entry { Directories = 1, Colors, RamCopyEntry, MainMenuEntry, ScreenSaveEntry,
             EntryModeEntry, Passwords, Files };

constexpr int InsertMode = 2, OverlayMode = 7;

void DirectoriesList() {
  std::string items[DirectoryCount + 1];
  for (int n = 1; n <= DirectoryCount; ++n) items[n] = DirectoryEntries[n];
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
  screen::ChoiceLevelPop();
  screen::CloseWindow();
}

// Entries 3 and 6 show their state: redraw the highlighted entry with its new text.
void RedrawEntry(int n) {
  screen::MenuBar[n] = SetupEntryText(n);
  screen::ChoiceListShow(n, screen::MenuBar, 1);
}

}  // namespace

void InstallHooks() { common::SetupMenuHook = SetupMenu; }

std::string SetupEntryText(int n) {
  switch (n) {
    case Directories: return "Directories";
    case Colors: return "Colors";
    case RamCopyEntry: return RamCopy ? "RamCopy=ON " : "RamCopy=OFF";
    case MainMenuEntry: return "MainMenu";
    case ScreenSaveEntry: return "ScreenSave";
    case EntryModeEntry: return EntryMode == OverlayMode ? "Entry=OVR" : "Entry=INS";
    case Passwords: return "Passwords";
    case Files: return "Files";
    default: return "";
  }
}

std::string SetupEntryDescription(int n) {
  return n >= 1 && n <= SetupEntryCount ? Descriptions[n] : "";
}

void BeginSetupBar(int item) {
  for (int n = 1; n <= SetupEntryCount; ++n) {
    screen::MenuBar[n] = SetupEntryText(n);
    screen::MenuBar[SetupEntryCount + n] = SetupEntryDescription(n);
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
  return n >= 1 && n <= DirectoryCount ? DirectoryEntries[n] : "";
}

void AskDirectory(int n) {
  using namespace dialogs;
  const std::string entry = DirectoryEntryText(n);
  const std::string single = "Enter Directory for " + entry;
  const int directory = FieldDirectory | FieldDrive | FieldUpper;
  bool cancelled = false;
  switch (n) {
    case 1: {
      // The batch left in the old directory would never be run or removed.
      const std::string batch = exec::CommandBatchPath();
      platform::DeleteFile(batch);
      PromptField(BatchDir, single, directory | FieldRequired, 64, cancelled);
      break;
    }
    case 2:
      PromptField(UserMenuDirs, "Enter Directories for " + entry,
                  directory | FieldRequired | FieldDirectoryList, 64, cancelled);
      break;
    case 3:
      PromptField(RamMenuDir, single, directory, 64, cancelled);
      break;
    case 4: {
      const std::string old = SystemDir;
      PromptField(SystemDir, single, directory | FieldRequired, 64, cancelled);
      if (PersonalSetup && SystemDir != old) {
        SystemDir = old;
        RefuseToPersonalSetup(entry + " directory");
      }
      break;
    }
    case 5:
      PromptField(CommandsDir, single, directory, 64, cancelled);
      break;
    default:
      break;
  }
}

std::string PersonalSetupRefusal(const std::string& what) {
  return "Only system administrator can modify the " + what;
}

void RefuseToPersonalSetup(const std::string& what) {
  dialogs::ShowMessage(501, PersonalSetupRefusal(what));
}

void SetupMenu(bool& discarded) {
  using namespace dialogs;
  HelpScope help(SetupHelpTopic);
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
        RamCopy = RamCopy ? 0 : -1;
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
        EntryMode = EntryMode == InsertMode ? OverlayMode : InsertMode;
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
        const std::string old = TempFileName;
        PromptField(TempFileName,
                    "Enter file name (with no extension) for temporary, batch and setup files",
                    FieldRequired | FieldUpper | FieldExpanded | FieldEnvironment, 20, cancelled);
        if (PersonalSetup && TempFileName != old) {
          TempFileName = old;
          RefuseToPersonalSetup("files name");
        }
        break;
      }
      default:
        break;
    }
  }
  discarded = false;
  if (BuildSetupRecord() != before) {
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
