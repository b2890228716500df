/*
 * Lets the user pick a file from a pop-up grid, with a second grid for walking through
 * directories. PickFile completes the pattern, splits it into directory and name, and then loops:
 * it reads the list in view if its search has changed, shows it, and waits for a choice. Choosing
 * a directory only changes the directory text, which makes both lists stale; choosing a file or
 * pressing Esc ends the loop. The names live in the subsystem's global vectors, which are emptied
 * on the way out.
 */
#include "picker/picker.h"

#include <algorithm>

#include "common/hooks.h"
#include "common/keycodes.h"
#include "common/text.h"
#include "dialogs/message.h"
#include "dialogs/state.h"
#include "files/fileutil.h"
#include "picker/state.h"
#include "screen/choice.h"
#include "screen/keyboard.h"
#include "screen/windows.h"
#include "settings/setup.h"

namespace picker {

namespace {

using common::CharAt;
using common::Left;
using common::Len;
using common::Mid;

static_assert(MaxFiles <= screen::MaxGridItems && MaxDirectories <= screen::MaxGridItems,
              "the grid must hold every name the picker reads");

constexpr int KeyCtrlL = 12;
constexpr int PickerHelpTopic = 20;
const std::string ListDirectoriesText = " Ctrl-L = List directories ";
// The second space at the end makes this text as long as the other one, so each covers the other
// completely on the same border.
const std::string ListFilesText = " Ctrl-L = List file names  ";

int Colour(settings::Colour c) { return settings::Colours[c]; }

// Drive and directory completed from the current ones, upper case; an existing
// directory named without its "\" stands for all its entries.
std::string NormalisePattern(const std::string& pattern) {
  std::string p = common::UCase(pattern);
  // With C as the current drive, "*.mnu" becomes "C:*.MNU" here, and the step below puts the
  // current directory in after the colon.
  if (CharAt(p, 2) != ':') p = files::CurrentDrive() + ":" + p;
  if (CharAt(p, 3) != '\\') {
    p = Left(p, 2) + files::CurrentDirectory(Left(p, 1)) + "\\" + Mid(p, 3);
  } else if (p.back() != '\\') {
    // Asks for a file inside the supposed directory. Found and not found both prove that the
    // directory exists; any other status leaves the last part as a name to match.
    int status = files::FileStatus(p + "\\BADFILE");
    if (status == files::FileExists || status == files::FileNotFound) p += "\\";
  }
  return p;
}

void SplitPattern(const std::string& p, std::string& directory, std::string& name) {
  int split = 0;
  // Searches from the right, so the last separator counts and stays with the directory:
  // "C:\MENUS\*.MNU" splits at 9 into "C:\MENUS\" and "*.MNU".
  for (int i = Len(p); i >= 1; --i)
    if (CharAt(p, i) == '\\' || CharAt(p, i) == ':') {
      split = i;
      break;
    }
  directory = Left(p, split);
  name = Mid(p, split + 1);
  if (name.empty()) name = "*.*";
}

void WriteHeading(const std::string& text) {
  screen::RedrawWindowBox(screen::TopSide, Colour(settings::SystemWindow), screen::SingleBorder,
                          screen::LeaveInside);
  screen::WriteTitle(screen::TitleTopCentre, Left(" " + text + " ", 56),
                     Colour(settings::SystemTitle));
}

// One list of the picker as it was read last.
struct PickerList {
  // Only a reference is kept, so the vector must outlive this record.
  explicit PickerList(std::vector<std::string>& list) : names(list) {}
  std::vector<std::string>& names;
  int count = 0, width = 0, status = 0, current = 1;
  std::string readFrom;  // the search it was read from; empty: not read yet
};

void ShowList(PickerList& list, int columns, const std::string& emptyText) {
  if (list.status == 0) {
    screen::ChoiceListInit(list.current, list.names.data(), list.count, list.width, screen::IdGrid,
                           columns);
  } else {
    screen::ClearWindow();
    screen::WriteInWindow(1, 3, emptyText, Colour(settings::SystemWindow));
  }
}

// Runs the shown list until a name is chosen or Esc or Ctrl-L: choice 0 for the
// two keys, which key gives back.
void KeyStep(PickerList& list, bool ctrlL, int& choice, int& key) {
  for (;;) {
    // Cleared on each round because GetKeyCode does not set it, and an old choice must not pass
    // for a new one.
    choice = 0;
    if (list.status != 0) {
      screen::GetKeyCode(key);
    } else {
      // Kept in the list's record, so that the highlight is where it was when the user comes back
      // from the other list.
      int cur = list.current;
      screen::ChoiceListRun(choice, cur, key, list.names.data(), 0);
      list.current = cur;
    }
    if (key == common::KeyEsc || (ctrlL && key == KeyCtrlL)) {
      choice = 0;
      return;
    }
    // With an empty list choice stays 0, so keys other than Esc and Ctrl-L just beep.
    if (choice > 0 && choice <= list.count) return;
    screen::Beep();
  }
}

}  // namespace

void InstallHooks() { common::FilePicker = PickFile; }

void ReadDirectory(std::vector<std::string>& names, int& count, int& width, int limit,
                   const std::string& pattern, int attributes, int& status, bool dropExtension) {
  count = 0;
  width = 0;
  // Entry 0 is a filler that makes the choice numbers, which start at 1, fit as indexes.
  names.assign(1, std::string());
  names.reserve(64);
  files::FindFirst(pattern, attributes, status);
  std::string name;
  bool directory = false;
  while (status == 0 && count < limit) {
    // Only the name and the kind count here.
    files::ReadFoundName(name, directory);
    // A DOS search with the directory attribute returns ordinary files as well, so the kind must
    // be tested too. ".." is kept, as PickFile uses it to go up.
    bool keep = attributes != DirectoryAttribute || (directory && name != ".");
    if (keep) {
      ++count;
      // Without a dot find returns npos, and the smaller value is then the full length: "MAIN.MNU"
      // is cut to 4 characters, "MAIN" keeps its 4.
      if (dropExtension) name.resize(std::min(name.size(), name.find('.')));
      // Measured after the extension is cut and before the name is moved away.
      width = std::max(width, Len(name));
      names.push_back(std::move(name));
    }
    files::FindNext(status);
  }
  // Plain byte order, as a string compares. A search mostly hands them out sorted.
  if (!std::is_sorted(names.begin() + 1, names.end())) std::sort(names.begin() + 1, names.end());
  // 18 is the DOS code for no more files, the normal end of a search. A directory with exactly
  // limit entries ends this way too and gives no message; status 0 at the limit means that the
  // search had found yet another entry.
  if (status == 18) {
    status = count == 0 ? 2 : 0;
  } else if (status == 0 && count == limit) {
    dialogs::ShowMessage(904, "Directory contains too many files/directories, will show first " +
                                  std::to_string(limit));
  }
}

void PickFile(std::string& result, const std::string& pattern, bool menuMode, int& status,
              const std::string& title) {
  result.clear();
  status = 0;
  PickerList files{PickerFiles};
  PickerList directories{PickerDirectories};

  std::string directory, patternName;
  SplitPattern(NormalisePattern(pattern), directory, patternName);
  // Opened from a prompt or a form: F1 here is about the list, not the field.
  dialogs::HelpScope help(PickerHelpTopic);

  screen::OpenWindow({.row = 9, .col = 10, .height = 10, .width = 60},
                     Colour(settings::SystemWindow));
  WriteHeading(title.empty() ? directory + patternName : title);
  screen::ChoiceLevelPush(Colour(settings::SystemId), Colour(settings::SystemDescription),
                          Colour(settings::SystemBar));

  bool listDirectories = false;
  int choice = 0, key = 0;
  while (result.empty() && status != -1) {
    if (!listDirectories) {
      std::string search = directory + patternName;
      // Changing to the directory list and back without a move finds the same search, so the names
      // and the highlight are kept and the disk is not read.
      if (files.readFrom != search) {
        ReadDirectory(files.names, files.count, files.width, MaxFiles, search, 0, files.status,
                      menuMode);
        files.readFrom = search;
        files.current = 1;
      }
      // Set on every round, so that the caller gets the status of the list shown last unless Esc
      // replaces it with -1.
      status = files.status;
      if (!menuMode)
        screen::WriteTitle(screen::TitleBottomLeft, ListDirectoriesText,
                           Colour(settings::SystemWindow));
      ShowList(files, menuMode ? 5 : 4, "No file names found.");
      KeyStep(files, !menuMode, choice, key);
      if (key == common::KeyEsc && choice == 0) {
        status = -1;
      } else if (choice == 0) {
        listDirectories = true;
      } else {
        result = (menuMode ? "" : directory) + files.names[choice];
      }
    } else {
      if (directories.readFrom != directory) {
        ReadDirectory(directories.names, directories.count, directories.width, MaxDirectories,
                      directory + "*.*", DirectoryAttribute, directories.status, false);
        directories.readFrom = directory;
        directories.current = 1;
        if (title.empty()) WriteHeading(directory + patternName);
      }
      status = directories.status;
      screen::WriteTitle(screen::TitleBottomLeft, ListFilesText, Colour(settings::SystemWindow));
      ShowList(directories, 4, "No directories found.");
      KeyStep(directories, true, choice, key);
      if (key == common::KeyEsc && choice == 0) {
        status = -1;
      } else if (choice == 0) {
        listDirectories = false;
      } else if (directories.names[choice] == "..") {
        // Up one level; the drive's root stays.
        if (Len(directory) > 3) {
          // Removes the closing backslash and then the last name: "C:\MENUS\OLD\" becomes
          // "C:\MENUS\". The length test stops at "C:\".
          directory.pop_back();
          while (Len(directory) > 3 && directory.back() != '\\') directory.pop_back();
        }
      } else {
        // The directory must always end in a backslash, since patterns and file names are appended
        // to it directly.
        directory += directories.names[choice] + "\\";
      }
    }
  }

  screen::ChoiceLevelPop();
  screen::CloseWindow();
  // The swap gives the memory back, which clear() need not do.
  std::vector<std::string>().swap(PickerFiles);
  std::vector<std::string>().swap(PickerDirectories);
}

}  // namespace picker
